/*
 * Takes the phone number from the route's arguments, checks the typed code against it and, once it
 * is accepted, opens the store details with the phone, access token and user id. The countdown
 * starts on entry and again after a successful resend; until it reaches zero a resend does
 * nothing. The code guard is told when a check begins and ends and when a new code was sent, and
 * it decides whether a code is admitted.
 */
#include "people/screens/verification/controllers/verification_controller.h"

#include "core/router.h"
#include "core/storages/secure_storage.h"

#include <QPointer>

namespace orvek {

VerificationController::VerificationController(BackendClient &client, QObject *parent)
    : LoadingController(parent), service_(client)
{
}

void VerificationController::onInit()
{
    phone_ = Router::instance().arguments().toString();
    emit phoneChanged();
    startTimer();
}

void VerificationController::onClose()
{
    countdown_.cancel();
}

void VerificationController::setCode(const QString &code)
{
    if (code_ != code) {
        code_ = code;
        emit codeChanged();
    }
}

void VerificationController::startTimer()
{
    countdown_.start(30);
}

void VerificationController::verifyOTP()
{
    verifyCode();
}

QCoro::Task<> VerificationController::verifyCode()
{
    const QString code = code_.trimmed();
    // The trimmed text is measured, so " 123456" counts as six characters. A shorter or longer
    // entry, a check still running or a code the guard does not admit ends here without a request.
    if (code.size() != 6 || isLoading() || !codeGuard_.admits(code))
        co_return;
    QPointer<VerificationController> self(this);
    setLoading(true);
    codeGuard_.begin();
    const QString phone = phone_;
    auto check = service_.verifyOTP(code, phone);
    const std::optional<VerificationModel> verified = co_await check;
    if (!self)
        co_return;
    codeGuard_.end(code);
    if (verified) {
        co_await SecureStorage::clearOrderNumber();
        co_await SecureStorage::saveMobile(phone_);
        if (!self)
            co_return;
        const QString userId = verified->user ? verified->user->id.value_or(QString()) : QString();
        Router::instance().toNamed(QString::fromUtf8("/storedetails"),
                                   QStringList{phone_, verified->accessToken.value_or(QString()), userId});
    }
    setLoading(false);
}

void VerificationController::resendOTP()
{
    resendCode();
}

QCoro::Task<> VerificationController::resendCode()
{
    if (countdown_.seconds() > 0)
        co_return;
    setCode(QString());
    QPointer<VerificationController> self(this);
    const QString phone = phone_;
    auto resend = service_.reSendOTP(phone);
    const bool sent = co_await resend;
    // A failed send leaves the countdown at zero, so the user can ask again at once.
    if (self && sent) {
        codeGuard_.newCode();
        startTimer();
    }
}

void VerificationController::editNumber()
{
    Router::instance().back();
}

} // namespace orvek
