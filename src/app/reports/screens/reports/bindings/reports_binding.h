#pragma once

class QObject;

namespace orvek {

QObject *reportsBinding();

} // namespace orvek
