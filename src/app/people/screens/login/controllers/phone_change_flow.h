#pragma once

#include "store/phone/code_check_guard.h"
#include "people/screens/login/controllers/login_controller.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// One opening of the phone-change dialog: its step, the number the OTP went to, and
// the resend countdown. It lives as long as the dialog, and its timer with it.
class PhoneChangeFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvek::LoginController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(PhoneDialogStep step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString enteredPhone READ enteredPhone NOTIFY enteredPhoneChanged)
    Q_PROPERTY(int resendSeconds READ resendSeconds NOTIFY countdownChanged)
    Q_PROPERTY(bool canResend READ canResend NOTIFY countdownChanged)
    // The field checks' messages, translated; empty when the field passes.
    Q_PROPERTY(QString phoneFieldError READ phoneFieldError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString otpFieldError READ otpFieldError NOTIFY fieldErrorsChanged)
public:
    enum PhoneDialogStep { Phone, Otp };
    Q_ENUM(PhoneDialogStep)

    static constexpr int resendWaitSeconds = 30;

    explicit PhoneChangeFlow(QObject *parent = nullptr);

    LoginController *controller() const { return controller_; }
    void setController(LoginController *controller);
    PhoneDialogStep step() const { return step_; }
    QString enteredPhone() const { return enteredPhone_; }
    int resendSeconds() const { return resendSeconds_; }
    bool canResend() const { return canResend_; }
    QString phoneFieldError() const { return phoneFieldError_; }
    QString otpFieldError() const { return otpFieldError_; }

    // Opening clears the phone field and its error; the country code carries over.
    Q_INVOKABLE void open();
    Q_INVOKABLE void continueWithPhone() { sendOtpAndGoToOtpStep(); }
    Q_INVOKABLE void verify() { verifyOtpAndSave(true); }
    Q_INVOKABLE void changeNumber();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void resend();

    QCoro::Task<> sendOtpAndGoToOtpStep();
    QCoro::Task<> verifyOtpAndSave(bool closeOnSuccess = true);
    void startResendTimer();
    // The dialog stops the countdown whenever it closes.
    Q_INVOKABLE void stopResendTimer();

    // The translation key of the phone field's message, or empty when the number
    // passes the check every phone field shares.
    static QString phoneMessageKey(const QString &dialCode, const QString &number);

signals:
    void controllerChanged();
    void stepChanged();
    void enteredPhoneChanged();
    void countdownChanged();
    void fieldErrorsChanged();
    // The dialog closes itself when asked; the countdown has stopped by then.
    void closeRequested();

private:
    bool checkPhoneField();
    bool checkOtpField(const QString &otp);
    void setStep(PhoneDialogStep step);
    void setEnteredPhone(const QString &phone);
    void setFieldErrors(const QString &phoneError, const QString &otpError);
    void tick();
    void close();

    QPointer<LoginController> controller_;
    CodeCheckGuard codeGuard_;
    PhoneDialogStep step_ = Phone;
    QString enteredPhone_;
    int resendSeconds_ = resendWaitSeconds;
    bool canResend_ = false;
    QString phoneFieldError_;
    QString otpFieldError_;
    QTimer timer_;
};

} // namespace orvek
