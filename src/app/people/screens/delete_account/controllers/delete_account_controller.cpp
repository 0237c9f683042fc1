/*
 * Walks an owner through deleting the store: the entered phone number is compared with the one
 * stored on the device, a code is sent to it, and a correct code leads straight on to the deletion
 * and the sign-out. The steps are coroutines that share submittedPhone_, the code guard and the
 * sending and busy flags, which are raised before a request goes out. Because the controller can
 * be destroyed during a wait, flows such as sendOtp() and deleteAccount() hold a QPointer to it
 * and stop once that is null.
 */
#include "people/screens/delete_account/controllers/delete_account_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "people/services/member_sign_out.h"
#include "store/services/storesettings_service.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcDeleteAccount, "orvek.deleteaccount")

namespace orvek {

namespace {

// Toasts of this screen take the place of the one still showing.
void showToast(const char *key)
{
    Messenger::instance().replaceToast(trKey(QString::fromUtf8(key)));
}

} // namespace

DeleteAccountController::DeleteAccountController(BackendClient &client, QObject *parent)
    : Controller(parent), client_(&client), loginService_(client)
{
    phone_.setMessageKeys(QString::fromUtf8("enter_phone_number"), QString::fromUtf8("enter_valid_phone_number"));
}

void DeleteAccountController::onInit()
{
    getBusinessMob();
}

void DeleteAccountController::onClose()
{
    countdown_.cancel();
}

// A failed read is only logged: businessMobile_ then keeps its value, empty at first, and
// submitPhone() compares the entered number with that.
QCoro::Task<> DeleteAccountController::getBusinessMob()
{
    QPointer<DeleteAccountController> self(this);
    try {
        auto read = SecureStorage::getMobile();
        const std::optional<QString> mobile = co_await read;
        if (self)
            businessMobile_ = mobile.value_or(QString());
    } catch (const std::exception &error) {
        qCWarning(lcDeleteAccount).noquote() << "Reading the store's mobile number failed:" << error.what();
    }
}

void DeleteAccountController::setPolicyAccepted(bool accepted)
{
    // The setters signal only on a real change, which keeps a two-way binding in QML from calling
    // back and forth.
    if (policyAccepted_ != accepted) {
        policyAccepted_ = accepted;
        emit policyAcceptedChanged();
    }
}

void DeleteAccountController::setCode(const QString &code)
{
    if (code_ != code) {
        code_ = code;
        emit codeChanged();
    }
}

void DeleteAccountController::setStep(int step)
{
    if (step_ != step) {
        step_ = step;
        emit stepChanged();
    }
}

void DeleteAccountController::setSending(bool sending)
{
    if (isSending_ != sending) {
        isSending_ = sending;
        emit isSendingChanged();
    }
}

void DeleteAccountController::setBusy(bool busy)
{
    if (isBusy_ != busy) {
        isBusy_ = busy;
        emit isBusyChanged();
    }
}

void DeleteAccountController::setSubmittedPhone(const QString &phone)
{
    if (submittedPhone_ != phone) {
        submittedPhone_ = phone;
        emit submittedPhoneChanged();
    }
}

void DeleteAccountController::proceedToPhoneStep()
{
    setStep(PhoneStep);
}

// Only the number recorded on this device may ask for a deletion code: any other
// never reaches the backend.
QCoro::Task<> DeleteAccountController::submitPhone()
{
    if (!phone_.validate())
        co_return;
    const QString phone = phone_.international();
    setSubmittedPhone(phone);
    if (phone != businessMobile_) {
        phone_.setError(trKey(QString::fromUtf8("phone_no_match_business")));
        co_return;
    }
    QPointer<DeleteAccountController> self(this);
    auto sending = sendOtp(phone);
    co_await sending;
    if (self)
        setStep(CodeStep);
}

QCoro::Task<> DeleteAccountController::sendOtp(QString phone)
{
    if (isSending_)
        co_return;
    QPointer<DeleteAccountController> self(this);
    setSending(true);
    bool sent = false;
    try {
        auto request = loginService_.sendOTP(phone);
        const std::optional<QString> refusal = co_await request;
        // sendOTP() answers with a refusal, so an empty answer means the code went out; an
        // exception leaves sent false and ends in the same toast.
        sent = !refusal.has_value();
    } catch (const std::exception &error) {
        qCWarning(lcDeleteAccount).noquote() << "Sending the deletion code failed:" << error.what();
    }
    if (!self)
        co_return;
    if (sent) {
        // A new code makes the state of the earlier one stale: the guard is told, the 30-second
        // wait restarts and the typed code is emptied. After a failure all three stay as they are,
        // so no new wait holds back resendOtp().
        codeGuard_.newCode();
        countdown_.start(kResendSeconds);
        setCode(QString());
    } else {
        showToast("failed_to_send_otp");
    }
    setSending(false);
}

QCoro::Task<> DeleteAccountController::resendOtp()
{
    if (countdown_.seconds() >= 1)
        co_return;
    const QString phone = submittedPhone_.isEmpty() ? phone_.international() : submittedPhone_;
    auto sending = sendOtp(phone);
    co_await sending;
}

// Puts the national part of the submitted number back in the field.
void DeleteAccountController::editPhoneNumber()
{
    QString text = submittedPhone_;
    if (text.startsWith(QLatin1Char('+'))) {
        // Keeps the last ten digits as the national part: +91 and ten digits make twelve, so the
        // leading 91 is dropped. Ten digits or fewer stay whole, and text without a plus goes back
        // unchanged.
        text = PhoneEntry::digitsOnly(text);
        if (text.size() > 10)
            text = text.right(10);
    }
    phone_.setText(text);
    setStep(PhoneStep);
}

QCoro::Task<> DeleteAccountController::submitOtpAndDelete()
{
    const QString code = code_.trimmed();
    if (isBusy_ || code.isEmpty() || !codeGuard_.admits(code))
        co_return;
    QPointer<DeleteAccountController> self(this);
    // Copied here so that the check and the deletion use the same number, whatever submittedPhone_
    // becomes during the waits.
    const QString phone = submittedPhone_;
    codeGuard_.begin();
    // A QCoro task starts running as soon as it is called, so verifyOtp() has set the busy flag
    // before this method first suspends, and a second tap is stopped by the test above.
    auto check = verifyOtp(phone, code);
    const bool verified = co_await check;
    if (!self)
        co_return;
    codeGuard_.end(code);
    if (!verified) {
        showToast(codeAttemptsSpent_ ? "too_many_code_attempts" : "invalid_otp");
        // Only the failed path lowers the flag here; after a correct code it stays up without a
        // gap until deleteAccount() ends.
        setBusy(false);
        co_return;
    }
    auto deletion = deleteAccount(phone);
    co_await deletion;
}

// A verified code leaves the backend client signed in as the owner: the deletion
// runs under that session.
QCoro::Task<bool> DeleteAccountController::verifyOtp(QString phone, QString code)
{
    setBusy(true);
    try {
        auto check = loginService_.verifyOTP(code, phone);
        const CodeCheck answer = co_await check;
        codeAttemptsSpent_ = answer.tooManyAttempts;
        // Only an answer carrying a session counts as a correct code; an exception is logged and
        // reported as a failed check.
        co_return answer.session.has_value();
    } catch (const std::exception &error) {
        qCWarning(lcDeleteAccount).noquote() << "Checking the deletion code failed:" << error.what();
    }
    co_return false;
}

BackendClient &DeleteAccountController::client() const
{
    return *client_;
}

QCoro::Task<> DeleteAccountController::deleteAccount(QString phone)
{
    QPointer<DeleteAccountController> self(this);
    setBusy(true);
    bool deleted = false;
    try {
        StoresettingsService service(client());
        auto request = service.deleteStore(phone);
        deleted = co_await request;
    } catch (const std::exception &error) {
        qCWarning(lcDeleteAccount).noquote() << "Deleting the account failed:" << error.what();
    }
    if (!self)
        co_return;
    if (deleted) {
        // Leaves for the sign-in, which releases this screen.
        auto signOut = signOutAndForgetDevice(loginService_);
        co_await signOut;
    } else {
        showToast("delete_failed");
    }
    // Tested again because the sign-out may have released the controller; after a failed deletion,
    // lowering the flag lets the owner try again.
    if (self)
        setBusy(false);
}

void DeleteAccountController::sendCode()
{
    // Dropping the task does not stop it: a QCoro coroutine runs on by itself, which lets this
    // action return at once.
    submitPhone();
}

void DeleteAccountController::resendCode()
{
    resendOtp();
}

void DeleteAccountController::verifyAndDelete()
{
    submitOtpAndDelete();
}

void DeleteAccountController::leave()
{
    Router::instance().back(false);
}

} // namespace orvek
