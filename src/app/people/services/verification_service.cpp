/*
 * Checks a sign-up code and asks for a new one, each through one server function called with the
 * phone number. Both methods sort the outcome the same way: an OK answer is success, any other
 * answer is toasted and reported, a refusal is reported with a reason for the user, and what
 * remains is only reported. A verified answer still has to pass readVerification before the caller
 * gets a record.
 */
#include "people/services/verification_service.h"

#include "core/messenger.h"
#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"

namespace orvek {

std::optional<VerificationModel> readVerification(const Json &answer, const QString &operation)
{
    // A model that cannot be built raises; the catch turns that into a report, so callers need
    // only test for an empty result.
    try {
        return VerificationModel::fromJson(answer);
    } catch (const std::exception &error) {
        reportServiceFailure(operation, QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

QCoro::Task<std::optional<VerificationModel>> VerificationService::verifyOTP(QString code, QString phone)
{
    const QString function = QString::fromUtf8("verify_otp");
    const HeaderList headers;
    const Json body = {{"mobile_number", phone.toStdString()}, {"otp", code.toStdString()}};
    auto call = callFunction(*client_, function, body, headers, AuthRetry::RenewAndRepeat);
    const FunctionOutcome outcome = co_await call;
    // An accepted code can still give nothing when its answer is unreadable.
    if (outcome.isOk())
        co_return readVerification(outcome.answer->data, QString::fromUtf8("verifyOTP"));
    // The order matters: an answer is looked for first, and a refusal is considered only without
    // one.
    if (outcome.answer) {
        toastAnswerMessage(outcome.answer->data, QString::fromUtf8("Failed to verify OTP"));
        reportServiceFailure(QString::fromUtf8("verifyOTP"), QString::fromUtf8("verify_otp failed"));
    } else if (outcome.refusal) {
        reportServiceFailure(QString::fromUtf8("verifyOTP"),
                              QString::fromUtf8("FunctionException in verifyOTP: ") + outcome.refusal->reasonPhrase(),
                              outcome.failure);
        // "Invalid OTP" is the toast for a refusal unless toastTooManyCodeAttempts returns true,
        // so the two do not both appear.
        if (!toastTooManyCodeAttempts(outcome))
            Messenger::instance().toast(QString::fromUtf8("Invalid OTP"));
    } else {
        reportServiceFailure(QString::fromUtf8("verifyOTP"), outcome.errorText(), outcome.failure);
    }
    co_return std::nullopt;
}

// A sign-up resend asks for a sign-up code: the sign-in code function only serves
// numbers that already have a store.
QCoro::Task<bool> VerificationService::reSendOTP(QString phone)
{
    const QString function = QString::fromUtf8("send_signup_otp");
    const HeaderList headers;
    const Json body = {{"mobile_number", phone.toStdString()}};
    auto call = callFunction(*client_, function, body, headers, AuthRetry::RenewAndRepeat);
    const FunctionOutcome outcome = co_await call;
    // The answer's content is not read; the OK outcome alone means success.
    if (outcome.isOk())
        co_return true;
    if (outcome.answer) {
        toastAnswerMessage(outcome.answer->data, QString::fromUtf8("Failed to send OTP"));
        reportServiceFailure(QString::fromUtf8("reSendOTP"), QString::fromUtf8("send_signup_otp failed"));
    } else if (outcome.refusal) {
        // Unlike verifyOTP, a refusal here has no fixed toast text: the helper receives the whole
        // outcome.
        reportRefusalAndToastReason(QString::fromUtf8("reSendOTP"), outcome);
    } else {
        reportServiceFailure(QString::fromUtf8("reSendOTP"), outcome.errorText(), outcome.failure);
    }
    co_return false;
}

} // namespace orvek
