#pragma once

#include "store/phone/code_check_guard.h"
#include "core/loading_controller.h"
#include "store/phone/phone_entry.h"
#include "core/utils/countdown.h"
#include "people/screens/resetpin/services/resetpin_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// A forgotten PIN in three steps: the registered number gets a code, the code is
// checked, the new PIN is set with the session the check opened. Nothing is stored
// on the device before the PIN has changed.
class ResetpinController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ResetpinBinding")
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(orvek::PhoneEntry *phone READ phone CONSTANT)
    Q_PROPERTY(orvek::Countdown *countdown READ countdown CONSTANT)
    Q_PROPERTY(QString fullPhone READ fullPhone NOTIFY fullPhoneChanged)
    Q_PROPERTY(QString otp READ otp WRITE setOtp NOTIFY otpChanged)
    Q_PROPERTY(QString newPin READ newPin WRITE setNewPin NOTIFY newPinChanged)
    Q_PROPERTY(QString confirmPin READ confirmPin WRITE setConfirmPin NOTIFY confirmPinChanged)
public:
    enum Step { PhoneStep = 0, OtpStep = 1, PinStep = 2 };
    static constexpr int kResendSeconds = 60;

    explicit ResetpinController(BackendClient &client, QObject *parent = nullptr);

    void onClose() override;

    int step() const { return step_; }
    PhoneEntry *phone() { return &phone_; }
    Countdown *countdown() { return &countdown_; }
    QString fullPhone() const { return fullPhone_; }
    QString resetToken() const { return resetToken_; }
    QString otp() const { return otp_; }
    void setOtp(const QString &otp);
    QString newPin() const { return newPin_; }
    void setNewPin(const QString &pin);
    QString confirmPin() const { return confirmPin_; }
    void setConfirmPin(const QString &pin);

    // Step 0's button: checks the number, asks for a code. A resend skips the check
    // and leaves the buttons usable.
    QCoro::Task<> sendOTP(bool skipValidation = false);
    QCoro::Task<> verifyOTP();
    QCoro::Task<> setNewPIN();

    // The view's actions; each returns at once.
    Q_INVOKABLE void requestOtp();
    Q_INVOKABLE void checkOtp();
    Q_INVOKABLE void submitPin();
    Q_INVOKABLE void resendOTP();
    Q_INVOKABLE void editPhoneNumber();
    // One step back; from the first step, back to the sign-in.
    Q_INVOKABLE void goBack();

signals:
    void stepChanged();
    void fullPhoneChanged();
    void otpChanged();
    void newPinChanged();
    void confirmPinChanged();

private:
    void setStep(int step);
    void setFullPhone(const QString &phone);

    ResetpinService service_;
    PhoneEntry phone_;
    Countdown countdown_{kResendSeconds};
    CodeCheckGuard codeGuard_;
    int step_ = PhoneStep;
    QString fullPhone_;
    QString resetToken_;
    QString otp_;
    QString newPin_;
    QString confirmPin_;
};

} // namespace orvek
