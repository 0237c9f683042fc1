#pragma once

#include <QLoggingCategory>
#include <QString>
#include <exception>

// The category of every service's failure lines.
Q_DECLARE_LOGGING_CATEGORY(lcServices)

namespace orvek {

// The log line of a failed service operation: for a table or procedure refusal the
// operation's name, " Error: ", the message, a line break and the stack trace; for
// anything else the name, " Exception: " and the error.
QString serviceFailureLogLine(const QString &operationName, const std::exception &error,
                              const QString &stackTrace = {});

// Writes that line only: the few reads whose failures are not reported.
void logServiceFailure(const QString &operationName, const std::exception &error);

// What every service does with a failure it swallows: writes that line and hands
// the error to ExceptionReporter under the operation's name.
void reportServiceFailure(const QString &operationName, const std::exception &error, const QString &stackTrace = {});

// The same with the operation's own log line in place of the usual one.
void reportServiceFailure(const QString &operation, const QString &logLine, const std::exception &error);

// The same for a failure caught as an exception pointer, with its log line already
// written out by the operation.
void reportServiceFailure(const QString &operation, const QString &logLine, const std::exception_ptr &error);

// The same for a failure that raised nothing (a file that cannot be read, an answer
// of the wrong shape): the message is both the log line and the error reported.
void reportServiceFailure(const QString &operation, const QString &message);

// The text form of a caught failure, whatever its type.
QString failureText(const std::exception_ptr &error);

} // namespace orvek
