/*
 * Sends the three requests of a forgotten PIN and turns each outcome into a plain result. Each
 * method builds a JSON body, awaits callFunction and then sorts the outcome: success first, then
 * what went wrong. The first request hands its failure back for the caller to show, while the
 * other two deal with it here and return nothing or false. The last request needs a token as its
 * bearer header, so the code check has to come before it.
 */
#include "people/screens/resetpin/services/resetpin_service.h"

#include "core/messenger.h"
#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"
#include "people/services/verification_service.h"

namespace orvek {

QCoro::Task<std::optional<QVariantMap>> ResetpinService::sendResetOTP(QString mobile)
{
    const QString function = QString::fromUtf8("send_reset_otp");
    const HeaderList headers;
    const Json body = {{"mobile_number", mobile.toStdString()}};
    auto call = callFunction(*client_, function, body, headers, AuthRetry::RenewAndRepeat);
    const FunctionOutcome outcome = co_await call;
    if (outcome.isOk())
        co_return std::nullopt;
    const CodeRequestTexts texts{QString::fromUtf8("sendResetOTP"), QString::fromUtf8("Failed to send reset OTP"),
                                 QString::fromUtf8("send_reset_otp failed")};
    // The refusal is optional, so its reason is read only when there is one; for other failures
    // the log text stays a null string.
    const QString refusalLog = outcome.refusal
        ? QString::fromUtf8("FunctionException in sendResetOTP: ") + outcome.refusal->reasonPhrase()
        : QString();
    co_return codeRequestFailure(outcome, texts, refusalLog);
}

QCoro::Task<std::optional<VerificationModel>> ResetpinService::verifyOTP(QString otp, QString mobile)
{
    const QString operation = QString::fromUtf8("verifyResetOTP");
    const QString function = QString::fromUtf8("verify_reset_otp");
    const HeaderList headers;
    const Json body = {{"mobile_number", mobile.toStdString()}, {"otp", otp.toStdString()}};
    auto call = callFunction(*client_, function, body, headers, AuthRetry::RenewAndRepeat);
    const FunctionOutcome outcome = co_await call;
    if (outcome.isOk())
        co_return readVerification(outcome.answer->data, operation);
    // Success has already returned, so an answer found here is one that came back but did not
    // count as success. Its own message goes to the toast, with the fixed text handed along beside
    // it.
    if (outcome.answer) {
        toastAnswerMessage(outcome.answer->data, QString::fromUtf8("Failed to verify reset OTP"));
        reportServiceFailure(operation, QString::fromUtf8("verify_reset_otp failed"));
    } else if (outcome.refusal && outcome.refusal->status() == 429) {
        // 429 is HTTP's Too Many Requests. This branch has to stand before the general refusal
        // branch, which would otherwise take it and never reach the toast about too many attempts.
        reportServiceFailure(operation, QString::fromUtf8("FunctionException in ") + operation, outcome.failure);
        toastTooManyCodeAttempts(outcome);
    } else if (outcome.refusal) {
        reportRefusalAndToastReason(operation, outcome);
    } else {
        reportServiceFailure(operation, outcome.errorText(), outcome.failure);
    }
    co_return std::nullopt;
}

// The session from the code check is the only right to change the PIN: a refusal is
// final, never renewed and repeated.
QCoro::Task<bool> ResetpinService::resetPIN(QString newPin, QString token)
{
    const QString operation = QString::fromUtf8("resetPIN");
    const QString function = QString::fromUtf8("resetPin");
    // The token goes out in this call's own headers, so the PIN is changed under the session the
    // code check opened.
    const HeaderList headers{{QByteArray("Authorization"), QByteArray("Bearer ") + token.toUtf8()},
                             {QByteArray("Content-Type"), QByteArray("application/json")}};
    const Json body = {{"new_pin", newPin.toStdString()}};
    auto call = callFunction(*client_, function, body, headers, AuthRetry::Never);
    const FunctionOutcome outcome = co_await call;
    if (outcome.isOk())
        co_return true;
    if (outcome.answer) {
        toastAnswerMessage(outcome.answer->data, QString::fromUtf8("Failed to reset PIN"));
        reportServiceFailure(operation, QString::fromUtf8("resetPin failed"));
    } else if (outcome.refusal && outcome.refusal->status() == 401) {
        // With no renewal to fall back on, a 401 ends the attempt: the user is told, and unlike
        // the other failures here it is not reported as a service failure.
        Messenger::instance().toast(QString::fromUtf8("Unauthorized to reset PIN"));
    } else if (outcome.refusal) {
        reportRefusalAndToastReason(operation, outcome);
    } else {
        reportServiceFailure(operation, QString::fromUtf8("setPIN error: ") + outcome.errorText(), outcome.failure);
    }
    co_return false;
}

} // namespace orvek
