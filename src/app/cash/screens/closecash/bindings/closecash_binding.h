#pragma once

class QObject;

namespace orvek {

QObject *closecashBinding();

} // namespace orvek
