#pragma once

class QObject;

namespace orvek {

QObject *splashBinding();

} // namespace orvek
