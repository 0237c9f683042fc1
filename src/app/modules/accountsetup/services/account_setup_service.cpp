/*
 * Calls the send_signup_otp function with a phone number and turns the outcome into form errors:
 * nothing on success, otherwise a map from a field key to its message. Each failure is reported
 * before it is returned.
 */
#include "modules/accountsetup/services/account_setup_service.h"

#include "helpers/functions/function_call.h"

#include <QLoggingCategory>

namespace orvek {

namespace {

// Outside the coroutine: GCC 12 cannot take the function name inside one.
void logSending(const QString &phone)
{
    qInfo().noquote() << "Sending OTP to" << phone;
}

} // namespace

// The phone is taken by value, so the coroutine owns it across the wait.
QCoro::Task<std::optional<QVariantMap>> AccountSetupService::sendOTP(QString phone)
{
    logSending(phone);
    const QString function = QString::fromUtf8("send_signup_otp");
    const HeaderList headers;
    const Json body = {{"mobile_number", phone.toStdString()}};
    const FunctionOutcome outcome = co_await callFunction(function, body, headers);
    if (outcome.isOk())
        co_return std::nullopt;
    // The function answered without success, so the message goes under the key of the phone field.
    if (outcome.answer) {
        const QString message = answerMessage(outcome.answer->data, QString::fromUtf8("Failed to send signup OTP"));
        reportFunctionFailure(QString::fromUtf8("sendOTP"), QString::fromUtf8("send_signup_otp failed"));
        co_return QVariantMap{{QString::fromUtf8("mobile_number"), message}};
    }
    if (outcome.refusal) {
        const QString message = answerMessage(outcome.refusal->details(), QString::fromUtf8("Failed to send OTP"));
        reportFunctionFailure(QString::fromUtf8("sendOTP"), QString::fromUtf8("sendOTP FunctionException: ") + message,
                              outcome.failure);
        co_return QVariantMap{{QString::fromUtf8("mobile_number"), message}};
    }
    // With neither an answer nor a refusal the error belongs to no field, hence the _general key.
    const QString text = outcome.errorText();
    reportFunctionFailure(QString::fromUtf8("sendOTP"), text, outcome.failure);
    co_return QVariantMap{{QString::fromUtf8("_general"), QString::fromUtf8("Exception: ") + text}};
}

} // namespace orvek
