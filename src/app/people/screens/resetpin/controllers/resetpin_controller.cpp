/*
 * Takes the user through a PIN reset: the phone number, the code sent to it, then the new PIN.
 * Each request moves the step on only when it succeeds, and passes its result along: fullPhone_
 * from sending to checking, and resetToken_ from checking to the reset. The coroutines copy what
 * they send into locals and test a guarded pointer after each wait, because the screen can close
 * while a request runs.
 */
#include "people/screens/resetpin/controllers/resetpin_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "core/utils/pin_rule.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcResetPin, "orvek.resetpin")

namespace orvek {

ResetpinController::ResetpinController(BackendClient &client, QObject *parent)
    : LoadingController(parent), service_(client)
{
}

namespace {

// Stores the value before the signal goes out, so that listeners read the new text; an equal value
// sends no signal.
void setText(QString &field, const QString &value, ResetpinController *owner, void (ResetpinController::*changed)())
{
    if (field != value) {
        field = value;
        emit(owner->*changed)();
    }
}

} // namespace

// Stops the resend countdown together with the screen.
void ResetpinController::onClose()
{
    countdown_.cancel();
}

void ResetpinController::setOtp(const QString &otp)
{
    setText(otp_, otp, this, &ResetpinController::otpChanged);
}

void ResetpinController::setNewPin(const QString &pin)
{
    setText(newPin_, pin, this, &ResetpinController::newPinChanged);
}

void ResetpinController::setConfirmPin(const QString &pin)
{
    setText(confirmPin_, pin, this, &ResetpinController::confirmPinChanged);
}

void ResetpinController::setFullPhone(const QString &phone)
{
    setText(fullPhone_, phone, this, &ResetpinController::fullPhoneChanged);
}

void ResetpinController::setStep(int step)
{
    if (step_ != step) {
        step_ = step;
        emit stepChanged();
    }
}

// With skipValidation, as resendOTP calls it, the tests of step, busy flag and number are passed
// over, since the phone step is already behind.
QCoro::Task<> ResetpinController::sendOTP(bool skipValidation)
{
    if (!skipValidation && (step_ != PhoneStep || isLoading() || !phone_.validate()))
        co_return;
    QPointer<ResetpinController> self(this);
    phone_.setError(QString());
    if (!skipValidation)
        setLoading(true);
    // Kept as the backend and the sign-in keep numbers: a plus sign and digits.
    setFullPhone(phone_.international());
    const QString mobile = fullPhone_;
    auto request = service_.sendResetOTP(mobile);
    const std::optional<QVariantMap> refusal = co_await request;
    if (!self)
        co_return;
    // No refusal means the code was sent; only then do the guard, the countdown and the step
    // change.
    if (!refusal) {
        codeGuard_.newCode();
        countdown_.start(kResendSeconds);
        setStep(OtpStep);
    } else {
        // Held in the phone row: a refused resend shows when step 0 is visited again.
        phone_.setError(refusal->value(QString::fromUtf8("mobile_number")).toString());
        const QString general = refusal->value(QString::fromUtf8("_general")).toString();
        if (!general.isEmpty())
            Messenger::instance().toast(general);
    }
    setLoading(false);
}

QCoro::Task<> ResetpinController::verifyOTP()
{
    if (otp_.size() != 6 || isLoading() || !codeGuard_.admits(otp_))
        co_return;
    QPointer<ResetpinController> self(this);
    setLoading(true);
    // The field can be edited during the wait, so the copy makes sure that the guard's end() gets
    // the very code that was checked.
    const QString code = otp_;
    const QString mobile = fullPhone_;
    codeGuard_.begin();
    auto check = service_.verifyOTP(code, mobile);
    const std::optional<VerificationModel> verified = co_await check;
    if (!self)
        co_return;
    codeGuard_.end(code);
    if (verified) {
        // Kept for setNewPIN, which sends it along with the new PIN.
        resetToken_ = verified->accessToken.value_or(QString());
        setStep(PinStep);
    }
    setLoading(false);
}

QCoro::Task<> ResetpinController::setNewPIN()
{
    if (isLoading())
        co_return;
    // Equality is tested first: "123" against "1234" reports a mismatch, while "123" typed twice
    // reports the six-digit rule.
    if (newPin_ != confirmPin_) {
        Messenger::instance().toast(trKey(QString::fromUtf8("pins_do_not_match")));
        co_return;
    }
    if (!isSixDigitPin(newPin_)) {
        Messenger::instance().toast(trKey(QString::fromUtf8("pin_must_be_6_digits")));
        co_return;
    }
    QPointer<ResetpinController> self(this);
    setLoading(true);
    const QString pin = newPin_;
    const QString token = resetToken_;
    auto reset = service_.resetPIN(pin, token);
    const bool changed = co_await reset;
    if (!self)
        co_return;
    if (changed) {
        // The PIN has already been changed at this point, so a failure to store the phone is only
        // logged and the screen still moves on.
        try {
            const QString mobile = fullPhone_;
            auto save = SecureStorage::saveMobile(mobile);
            co_await save;
        } catch (const std::exception &error) {
            qCWarning(lcResetPin).noquote() << "setNewPIN error: " << error.what();
        }
        // Tested again because saving was another wait; placed after the try block, it covers both
        // the normal path and the caught error.
        if (!self)
            co_return;
        setLoading(false);
        // Back to the sign-in this screen was opened from, which then shows the phone
        // just stored; opened on its own, the sign-in replaces it.
        if (Router::instance().depth() > 1)
            Router::instance().back(true);
        else
            Router::instance().off(QString::fromUtf8("/login"));
        co_return;
    }
    setLoading(false);
}

// The three methods from here start their coroutine without awaiting it; it runs to its first wait
// and carries on from the event loop.
void ResetpinController::requestOtp()
{
    sendOTP();
}

void ResetpinController::checkOtp()
{
    verifyOTP();
}

void ResetpinController::submitPin()
{
    setNewPIN();
}

// Empties the code field without waiting for the answer, so the old code is gone while the new one
// is on its way.
void ResetpinController::resendOTP()
{
    sendOTP(true);
    setOtp(QString());
}

void ResetpinController::editPhoneNumber()
{
    setStep(PhoneStep);
}

// Relies on the steps being numbered in screen order: from the PIN step one less is the code step,
// and only the phone step leaves the screen.
void ResetpinController::goBack()
{
    if (step_ == PhoneStep)
        Router::instance().back();
    else
        setStep(step_ - 1);
}

} // namespace orvek
