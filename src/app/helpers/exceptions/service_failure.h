#pragma once

#include <QString>
#include <exception>

namespace orvek {

// The failure path every service operation shares: the log line, then the error
// record for the operation.
void reportServiceFailure(const QString &operation, const QString &logLine, const std::exception_ptr &error);

// The text form of a caught failure, whatever its type.
QString failureText(const std::exception_ptr &error);

} // namespace orvek
