/*
 * Drives the change of the sign-in phone in two steps, first the number and then the code sent to
 * it, while the LoginController does the sending, checking and storing. The controller holds the
 * typed texts; this object holds the step, the number the code went to, the field messages and the
 * resend countdown. Both coroutines keep guarded pointers, because the dialog or the controller
 * can be gone by the time an awaited answer arrives.
 */
#include "people/screens/login/controllers/phone_change_flow.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "store/phone/phone_entry.h"
#include "people/screens/login/controllers/login_controller.h"

#include <QRegularExpression>

namespace orvek {

PhoneChangeFlow::PhoneChangeFlow(QObject *parent) : QObject(parent)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &PhoneChangeFlow::tick);
}

void PhoneChangeFlow::setController(LoginController *controller)
{
    if (controller_ == controller)
        return;
    controller_ = controller;
    emit controllerChanged();
}

QString PhoneChangeFlow::phoneMessageKey(const QString &dialCode, const QString &number)
{
    return PhoneEntry::checkMessageKey(dialCode, number);
}

void PhoneChangeFlow::open()
{
    stopResendTimer();
    setStep(Phone);
    setFieldErrors(QString(), QString());
    if (controller_) {
        controller_->setPhoneText(QString());
        controller_->setPhoneError(QString());
    }
}

void PhoneChangeFlow::setStep(PhoneDialogStep step)
{
    if (step_ == step)
        return;
    step_ = step;
    emit stepChanged();
}

void PhoneChangeFlow::setEnteredPhone(const QString &phone)
{
    if (enteredPhone_ == phone)
        return;
    enteredPhone_ = phone;
    emit enteredPhoneChanged();
}

// Both messages share one signal, so a check of one field passes the other field's present message
// through unchanged.
void PhoneChangeFlow::setFieldErrors(const QString &phoneError, const QString &otpError)
{
    if (phoneFieldError_ == phoneError && otpFieldError_ == otpError)
        return;
    phoneFieldError_ = phoneError;
    otpFieldError_ = otpError;
    emit fieldErrorsChanged();
}

// Uses controller_ without a null test, so the caller must have made one, as sendOtpAndGoToOtpStep
// does.
bool PhoneChangeFlow::checkPhoneField()
{
    const QString key = phoneMessageKey(controller_->countryCode(), controller_->phoneText());
    setFieldErrors(key.isEmpty() ? QString() : trKey(key), otpFieldError_);
    return key.isEmpty();
}

// Expects text that is already trimmed: an empty code asks for one, while "12345" or "12a456" gets
// the six-digit message.
bool PhoneChangeFlow::checkOtpField(const QString &otp)
{
    static const QRegularExpression sixDigits(QString::fromLatin1("^[0-9]{6}$"));
    QString error;
    if (otp.isEmpty())
        error = tr("please_enter_otp");
    else if (!sixDigits.match(otp).hasMatch())
        error = tr("enter_6_digit_otp");
    setFieldErrors(phoneFieldError_, error);
    return error.isEmpty();
}

QCoro::Task<> PhoneChangeFlow::sendOtpAndGoToOtpStep()
{
    if (!controller_ || !checkPhoneField())
        co_return;
    QPointer<PhoneChangeFlow> self(this);
    // A copy of the pointer, so the whole run stays with one controller even if setController
    // swaps it during a wait.
    QPointer<LoginController> controller = controller_;
    const QString national = controller->phoneText().trimmed();
    const QString number = controller->buildE164(national);
    // The number already in use needs no code: it goes straight to updatePhone and the dialog
    // closes.
    if (number == controller->mobile()) {
        co_await controller->updatePhone(controller->mobile(), true);
        if (self)
            close();
        co_return;
    }
    const bool sent = co_await controller->sendOtp(number);
    if (!self || !controller || !sent)
        co_return; // the error line shows the controller's phoneError
    // Kept apart from the text field, since the later check, the save and a resend must all use
    // the number the code was sent to.
    setEnteredPhone(national);
    controller->setOtpText(QString());
    controller->setOtp(QString());
    setFieldErrors(QString(), QString());
    codeGuard_.newCode();
    setStep(Otp);
    startResendTimer();
}

QCoro::Task<> PhoneChangeFlow::verifyOtpAndSave(bool closeOnSuccess)
{
    if (!controller_)
        co_return;
    QPointer<PhoneChangeFlow> self(this);
    QPointer<LoginController> controller = controller_;
    const QString otp = controller->otpText().trimmed();
    controller->setOtp(otp);
    if (!checkOtpField(otp) || !codeGuard_.admits(otp) || controller->isVerifyingOtp())
        co_return;
    // Built from the stored national number and the controller's present country code, so that
    // code has to be the one the OTP was sent with.
    const QString e164 = controller->buildE164(enteredPhone_);
    codeGuard_.begin();
    auto verify = controller->verifyOtp(otp, e164);
    const bool accepted = co_await verify;
    if (!self || !controller)
        co_return;
    // Closes the begin() above with the same trimmed code, whether it was accepted or refused. If
    // this object is gone, its guard went with it and there is nothing to close.
    codeGuard_.end(otp);
    if (!accepted) {
        Messenger::instance().toast(controller->otpAttemptsSpent() ? tr("too_many_code_attempts")
                                                                   : tr("invalid_otp_try_again"),
                                    Messenger::Error);
        co_return;
    }
    co_await controller->updatePhone(enteredPhone_);
    if (self && closeOnSuccess)
        close();
}

void PhoneChangeFlow::changeNumber()
{
    setStep(Phone);
    if (controller_)
        controller_->setPhoneText(enteredPhone_);
    stopResendTimer();
}

void PhoneChangeFlow::cancel()
{
    stopResendTimer();
    if (step_ == Otp)
        setStep(Phone);
    else
        close();
}

// The countdown restarts before the request goes out, which clears canResend_ at once, so a second
// press does nothing until the wait is over.
void PhoneChangeFlow::resend()
{
    if (!canResend_ || !controller_)
        return;
    startResendTimer();
    codeGuard_.newCode();
    controller_->sendOtp(controller_->buildE164(enteredPhone_));
}

void PhoneChangeFlow::startResendTimer()
{
    timer_.stop();
    canResend_ = false;
    resendSeconds_ = resendWaitSeconds;
    emit countdownChanged();
    timer_.start();
}

void PhoneChangeFlow::stopResendTimer()
{
    timer_.stop();
    canResend_ = false;
    resendSeconds_ = resendWaitSeconds;
    emit countdownChanged();
}

// Runs once a second. Starting from 30, the thirtieth tick leaves 0 on show and the thirty-first
// sets canResend_ and stops the timer.
void PhoneChangeFlow::tick()
{
    if (resendSeconds_ < 1) {
        canResend_ = true;
        timer_.stop();
    } else {
        --resendSeconds_;
    }
    emit countdownChanged();
}

void PhoneChangeFlow::close()
{
    stopResendTimer();
    emit closeRequested();
}

} // namespace orvek
