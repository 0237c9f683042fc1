#pragma once

class QObject;

namespace orvek {

QObject *resetpinBinding();

} // namespace orvek
