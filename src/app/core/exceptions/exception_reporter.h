#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <exception>

namespace orvek {

// The text form of a failure, as logs and error records show it.
QString errorText(const std::exception &error);

// The error sink of every service: builds the error record and hands it on without
// waiting. Never raises.
class ExceptionReporter
{
public:
    static void reportError(const std::exception &error, const QString &stackTrace, const QString &context);
    static void reportError(const QString &error, const QString &stackTrace, const QString &context);

    // {"type", "error", "stack", "context", "extra"}; an empty stack trace is null.
    static nlohmann::ordered_json buildRecord(const QString &error, const QString &stackTrace, const QString &context);
};

} // namespace orvek
