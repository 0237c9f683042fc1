/*
 * Exposes the phone number, the typed code and a countdown to QML, and starts a check, a resend or
 * a step back from there. The invokable verifyOTP() and resendOTP() return void and hand over to
 * coroutines, which C++ callers can await directly.
 */
#pragma once

#include "store/phone/code_check_guard.h"
#include "core/loading_controller.h"
#include "core/utils/countdown.h"
#include "people/services/verification_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// Second step of a new store: the 6-digit code sent to the owner's number.
class VerificationController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by VerificationBinding")
    Q_PROPERTY(QString phone READ phone NOTIFY phoneChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(orvek::Countdown *countdown READ countdown CONSTANT)
public:
    explicit VerificationController(BackendClient &client, QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QString phone() const { return phone_; }
    QString code() const { return code_; }
    void setCode(const QString &code);
    Countdown *countdown() { return &countdown_; }

    Q_INVOKABLE void verifyOTP();
    QCoro::Task<> verifyCode();
    Q_INVOKABLE void resendOTP();
    QCoro::Task<> resendCode();
    Q_INVOKABLE void editNumber();
    void startTimer();

signals:
    void phoneChanged();
    void codeChanged();

private:

    VerificationService service_;
    Countdown countdown_{30};
    // Shared by both coroutines: verifyCode() asks it before a check and reports the checked code
    // to it, while resendCode() tells it that a new code is out.
    CodeCheckGuard codeGuard_;
    QString phone_;
    QString code_;
};

} // namespace orvek
