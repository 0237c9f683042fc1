/*
 * Calls the backend function "send_signup_otp" with the number and turns its outcome into nothing
 * on success or a map of messages on failure. The wording of a failure is left to
 * codeRequestFailure(), which gets this request's texts and log line.
 */
#include "store/screens/accountsetup/services/account_setup_service.h"

#include "core/functions/function_call.h"

#include <QLoggingCategory>

namespace orvek {

namespace {

// Outside the coroutine: GCC 12 cannot take the function name inside one.
void logSending(const QString &phone)
{
    qInfo().noquote() << "Sending OTP to" << phone;
}

} // namespace

// The phone is taken by value: a reference could dangle once the coroutine is suspended and its
// caller has gone on.
QCoro::Task<std::optional<QVariantMap>> AccountSetupService::sendOTP(QString phone)
{
    logSending(phone);
    const QString function = QString::fromUtf8("send_signup_otp");
    const HeaderList headers;
    const Json body = {{"mobile_number", phone.toStdString()}};
    auto call = callFunction(*client_, function, body, headers, AuthRetry::RenewAndRepeat);
    const FunctionOutcome outcome = co_await call;
    if (outcome.isOk())
        co_return std::nullopt;
    const CodeRequestTexts texts{QString::fromUtf8("sendOTP"), QString::fromUtf8("Failed to send signup OTP"),
                                 QString::fromUtf8("send_signup_otp failed")};
    // Only a refusal has details to read, so another kind of failure passes an empty log text.
    const QString refusalLog = outcome.refusal
        ? QString::fromUtf8("sendOTP FunctionException: ")
            + answerMessage(outcome.refusal->details(), QString::fromUtf8("Failed to send OTP"))
        : QString();
    co_return codeRequestFailure(outcome, texts, refusalLog);
}

} // namespace orvek
