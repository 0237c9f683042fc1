/*
 * Holds the state of the account deletion screen and exposes it to QML as properties, with changes
 * announced by signals. Of these properties only the policy tick and the code can be written; the
 * rest moves through the invokable actions, which start the matching coroutines. The phone entry
 * and the countdown are handed out as pointers to members, so they live exactly as long as the
 * controller. submitPhone() has to come before submitOtpAndDelete(), since the second works on the
 * number the first recorded.
 */
#pragma once

#include "store/phone/code_check_guard.h"
#include "core/controller.h"
#include "store/phone/phone_entry.h"
#include "core/utils/countdown.h"
#include "people/services/login_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// Deleting the owner's account and store: the policy is accepted, the owner's number
// must be the one this device signed up or reset with, and a code sent to it opens
// the session that deletes. Afterwards the device keeps nothing.
class DeleteAccountController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by DeleteAccountBinding")
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool policyAccepted READ policyAccepted WRITE setPolicyAccepted NOTIFY policyAcceptedChanged)
    Q_PROPERTY(orvek::PhoneEntry *phone READ phone CONSTANT)
    Q_PROPERTY(QString submittedPhone READ submittedPhone NOTIFY submittedPhoneChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(orvek::Countdown *countdown READ countdown CONSTANT)
public:
    enum Step { PolicyStep = 0, PhoneStep = 1, CodeStep = 2 };
    // The countdown starts from this after each code that went out; resendOtp() does nothing until
    // it has reached 0.
    static constexpr int kResendSeconds = 30;

    explicit DeleteAccountController(BackendClient &client, QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    int step() const { return step_; }
    bool policyAccepted() const { return policyAccepted_; }
    void setPolicyAccepted(bool accepted);
    PhoneEntry *phone() { return &phone_; }
    QString submittedPhone() const { return submittedPhone_; }
    QString businessMobile() const { return businessMobile_; }
    QString code() const { return code_; }
    void setCode(const QString &code);
    bool isSending() const { return isSending_; }
    bool isBusy() const { return isBusy_; }
    Countdown *countdown() { return &countdown_; }

    // Reads the number this device recorded for the store.
    QCoro::Task<> getBusinessMob();
    QCoro::Task<> submitPhone();
    // Sends a code and resets what belonged to the previous one. The number is taken by value
    // because a reference parameter could dangle once the coroutine suspends.
    QCoro::Task<> sendOtp(QString phone);
    QCoro::Task<> resendOtp();
    QCoro::Task<> submitOtpAndDelete();

    // The view's actions; each returns at once.
    Q_INVOKABLE void proceedToPhoneStep();
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void resendCode();
    Q_INVOKABLE void editPhoneNumber();
    Q_INVOKABLE void verifyAndDelete();
    Q_INVOKABLE void leave();

signals:
    void stepChanged();
    void policyAcceptedChanged();
    void submittedPhoneChanged();
    void codeChanged();
    void isSendingChanged();
    void isBusyChanged();

private:
    // True only when the answer opened a session; raises isBusy and leaves it raised for the
    // caller to settle.
    QCoro::Task<bool> verifyOtp(QString phone, QString code);
    QCoro::Task<> deleteAccount(QString phone);
    void setStep(int step);
    void setSending(bool sending);
    void setBusy(bool busy);
    void setSubmittedPhone(const QString &phone);
    BackendClient &client() const;

    // Address of the client passed in, which must outlive the controller.
    BackendClient *client_;
    LoginService loginService_;
    PhoneEntry phone_;
    Countdown countdown_{0};
    int step_ = PolicyStep;
    bool policyAccepted_ = false;
    CodeCheckGuard codeGuard_;
    // Picks between the too-many-attempts and the wrong-code toast after a failed check.
    bool codeAttemptsSpent_ = false;
    QString submittedPhone_;
    // The number the device has stored for the store; empty until getBusinessMob() has read it.
    QString businessMobile_;
    QString code_;
    bool isSending_ = false;
    bool isBusy_ = false;
};

} // namespace orvek
