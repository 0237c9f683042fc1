/*
 * Signs a member in by phone number and six-digit PIN, and supports changing the phone with a
 * one-time code. On start the remembered name and number are read from SecureStorage; the sixth
 * digit then starts login(), which asks the service, stores the session through storeSession(),
 * reloads the store's settings and replaces the whole stack with home. For the phone dialog,
 * sendOtp() and verifyOtp() handle the code, and updatePhone() stores a new number. The loading,
 * sending and verifying flags each keep a second run out while one is waiting.
 */
#include "people/screens/login/controllers/login_controller.h"

#include "store/controllers/localisation_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "store/country_picker/country_picker_helper.h"
#include "store/phone/phone_entry.h"
#include "core/storages/secure_storage.h"
#include "core/storages/store_records.h"
#include "people/screens/login/controllers/phone_mask.h"
#include "people/services/signed_in_session.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcLogin, "orvek.login")

namespace orvek {

namespace logincontroller {

// The pattern's $ also matches before a trailing line break; login() trims the PIN first, so such
// a break does not get this far.
bool isSixDigits(const QString &text)
{
    static const QRegularExpression pattern(QString::fromLatin1("^\\d{6}$"));
    return pattern.match(text).hasMatch() && PhoneEntry::digitsOnly(text).size() == 6;
}

// Rethrows the stored exception to get at its text; anything not derived from std::exception has
// none and gets a fixed phrase. The pointer must not be null.
QString exceptionText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString::fromLatin1("unknown failure");
    }
}

// A phone locked out after too many wrong PINs: how long it waits, in whole minutes
// from a minute on, else in seconds.
QString lockedOutMessage(qint64 seconds)
{
    // Rounds up, so nobody is told to come back too early: 60 seconds give (60 + 59) / 60 = 1
    // minute, 61 give 2, and 59 are shown as seconds.
    if (seconds >= 60)
        return trParams(QStringLiteral("sign_in_locked_minutes"), {{QStringLiteral("minutes"), QString::number((seconds + 59) / 60)}});
    return trParams(QStringLiteral("sign_in_locked_seconds"), {{QStringLiteral("seconds"), QString::number(seconds)}});
}

} // namespace logincontroller

using namespace logincontroller;

LoginController::LoginController(LoginService service, QObject *parent)
    : LoadingController(parent), service_(std::move(service))
{
}

void LoginController::onInit()
{
    getMobNumber();
}

void LoginController::onClose()
{
    // The dialog's text fields live with the controller and go with it.
    phoneText_.clear();
    otpText_.clear();
}

void LoginController::setPin(const QString &pin)
{
    // An unchanged value emits nothing, here and in the setters below, so a QML binding that
    // writes back what it read comes to rest.
    if (pin_ == pin)
        return;
    pin_ = pin;
    emit pinChanged();
}

void LoginController::setMobile(const QString &mobile)
{
    if (mobile_ == mobile)
        return;
    mobile_ = mobile;
    emit mobileChanged();
}

void LoginController::setBusinessName(const QString &name)
{
    if (businessName_ == name)
        return;
    businessName_ = name;
    emit businessNameChanged();
}

void LoginController::setPhoneError(const QString &error)
{
    if (phoneError_ == error)
        return;
    phoneError_ = error;
    emit phoneErrorChanged();
}

void LoginController::setPhoneText(const QString &text)
{
    if (phoneText_ == text)
        return;
    phoneText_ = text;
    emit phoneTextChanged();
}

void LoginController::setOtpText(const QString &text)
{
    if (otpText_ == text)
        return;
    otpText_ = text;
    emit otpTextChanged();
}

void LoginController::setOtp(const QString &otp)
{
    if (otp_ == otp)
        return;
    otp_ = otp;
    emit otpChanged();
}

void LoginController::setSendingOtp(bool sending)
{
    if (isSendingOtp_ == sending)
        return;
    isSendingOtp_ = sending;
    emit isSendingOtpChanged();
}

void LoginController::setVerifyingOtp(bool verifying)
{
    if (isVerifyingOtp_ == verifying)
        return;
    isVerifyingOtp_ = verifying;
    emit isVerifyingOtpChanged();
}

void LoginController::getMobNumber()
{
    // The task is dropped; readRememberedPhone() runs on without an awaiter and logs its own
    // failures.
    readRememberedPhone();
}

QCoro::Task<> LoginController::readRememberedPhone()
{
    // Becomes null when the controller is destroyed, which can happen during either wait.
    QPointer<LoginController> self(this);
    std::exception_ptr failure;
    try {
        const std::optional<QString> name = co_await SecureStorage::getBusinessName();
        const std::optional<QString> phone = co_await SecureStorage::getMobile();
        if (!self)
            co_return;
        // Both values are read before either is shown, so a failure in the second read leaves the
        // old name in place.
        setBusinessName(name.value_or(QString()));
        setMobile(phone.value_or(QString()));
        prefillPhoneDialog(mobile_);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    qCWarning(lcLogin).noquote() << "getMobNumber error:" << exceptionText(failure);
    // With mobile_ empty, login() reads the number from storage again.
    if (self)
        setMobile(QString());
}

void LoginController::prefillPhoneDialog(const QString &phone)
{
    // A number without a plus carries no country code to split off, so it goes in as it stands and
    // the chosen country is kept.
    if (!phone.startsWith(u'+')) {
        setPhoneText(phone);
        return;
    }
    const QString digits = PhoneEntry::digitsOnly(phone);
    // Fewer than five digits are too little to prefill from, so the dialog keeps what it had.
    if (digits.size() < 5)
        return;
    // The last ten digits are taken as the national number and what precedes them as the country
    // code: twelve digits starting with 91 give +91 and the other ten. With five to ten digits
    // nothing is split off and countryCode_ stays.
    if (digits.size() > 10) {
        countryCode_ = QString::fromLatin1("+") + digits.left(digits.size() - 10);
        emit countryChanged();
        setPhoneText(digits.right(10));
    } else {
        setPhoneText(digits);
    }
}

void LoginController::addPinDigit(const QString &digit)
{
    if (isLoading() || pin_.size() >= 6)
        return;
    // Compared with '0' to '9' rather than by QChar::isDigit(), which also accepts the digits of
    // other scripts.
    if (digit.size() != 1 || digit.at(0) < u'0' || digit.at(0) > u'9')
        return;
    setPin(pin_ + digit);
    // The sixth digit submits by itself. login() runs on unawaited, and once it has set the
    // loading flag this method and deletePinDigit() ignore further keys.
    if (pin_.size() == 6)
        login();
}

void LoginController::deletePinDigit()
{
    if (isLoading() || pin_.isEmpty())
        return;
    setPin(pin_.chopped(1));
}

QCoro::Task<> LoginController::login()
{
    const QString pin = pin_.trimmed();
    if (!isSixDigits(pin))
        co_return;
    QPointer<LoginController> self(this);
    std::exception_ptr failure;
    try {
        // Storage is asked only when no number is in memory, as when the read at the start failed
        // or has not finished.
        if (mobile_.isEmpty()) {
            const std::optional<QString> stored = co_await SecureStorage::getMobile();
            if (!self)
                co_return;
            setMobile(stored.value_or(QString()));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        qCWarning(lcLogin).noquote() << "login error:" << exceptionText(failure);
        setPin(QString());
        co_return;
    }
    const QString mobile = mobile_.trimmed();
    // Tested after the wait above, as another run could have started meanwhile. From here on, each
    // path the controller survives has to lower the loading flag again.
    if (mobile.isEmpty() || isLoading())
        co_return;
    setLoading(true);

    try {
        auto stored = SecureStorage::getDeviceToken();
        const std::optional<QString> storedToken = co_await stored;
        const QString deviceToken = storedToken.value_or(QString());
        if (!self)
            co_return;
        auto signIn = service_.loginWithPin(mobile, pin, deviceToken);
        const PinSignIn answer = co_await signIn;
        if (!self)
            co_return;
        const std::optional<LoginModel> &model = answer.model;
        // The order matters: a lockout is told apart first, then an answer without a model, then a
        // model whose first store cannot be entered. The model may be dereferenced only after the
        // second test.
        if (answer.lockedForSeconds) {
            setPin(QString());
            Messenger::instance().toast(lockedOutMessage(*answer.lockedForSeconds), Messenger::Error);
        } else if (!model) {
            setPin(QString());
            Messenger::instance().toast(tr("invalid_pin_or_phone"), Messenger::Error);
        } else if (model->stores.isEmpty()
                   || (model->stores.first().member && model->stores.first().member->isActive == false)) {
            // Only the first store counts, here and for the session. One that lists no member
            // passes this test.
            setPin(QString());
            Messenger::instance().toast(tr("account_inactive_no_stores"), Messenger::Error);
        } else {
            // Written only when the service issued a token that differs from the one sent.
            if (answer.deviceToken && *answer.deviceToken != deviceToken) {
                const QString issued = *answer.deviceToken;
                co_await SecureStorage::saveDeviceToken(issued);
            }
            // The model is part of answer, which lives in this coroutine's frame, so the reference
            // handed over stays valid through the waits.
            co_await storeSession(*model);
            if (!self)
                co_return;
            // The store's clock, currency and formats come with its session: the read at
            // start-up ran on the session of the last run, which has lapsed by now, or
            // on none at all right after sign-up. Home waits for them, so its first
            // frame shows the store's own.
            if (auto *localisation = ControllerRegistry::instance().find<LocalisationController>()) {
                const QString storeId = model->stores.first().id.value_or(QString());
                auto settings = localisation->reloadSettingsForStore(storeId);
                co_await settings;
                if (!self)
                    co_return;
            }
            // Replacing the stack releases this controller.
            Router::instance().offAll(QString::fromLatin1("/home"));
            // The navigation may already have destroyed the controller, hence the test.
            if (self)
                setLoading(false);
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        qCWarning(lcLogin).noquote() << "login error:" << exceptionText(failure);
        // Empties the PIN so that a new attempt begins from the first digit, as after the refusals
        // above.
        setPin(QString());
    }
    setLoading(false);
}

QCoro::Task<> LoginController::storeSession(const LoginModel &model)
{
    // Every value is a named local before it is awaited on: GCC 12 mishandles
    // temporaries (a conditional's result above all) inside a co_await expression.
    const login::Store &store = model.stores.first();
    // The list must not be empty for first(), which login() has checked before calling.
    const std::optional<login::Member> &member = store.member;
    const auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    SessionDetails details = sessionDetailsOf(model);
    const QString accessToken = text(model.accessToken);
    const QString refreshToken = text(model.refreshToken);
    // A member's display name wins over the store's name; with neither, an empty name is saved.
    const QString userName = member && member->displayName ? *member->displayName : text(store.name);

    // Before the session names the store: another store's records must not outlive it.
    auto entering = StoreRecords::enter(details.storeId);
    co_await entering;
    auto keeping = keepSessionForRestart(details);
    co_await keeping;
    // The login status is written after both tokens, so if storing a token throws, this method
    // does not mark the device as signed in.
    co_await SecureStorage::saveAccessToken(accessToken);
    co_await SecureStorage::saveRefreshToken(refreshToken);
    co_await SecureStorage::saveUserName(userName);
    co_await SecureStorage::clearAllScreenPreviews();
    co_await SecureStorage::setLoginStatus(true);
    // Comes last because it moves details away, which the calls above still read; the session
    // opens only once all the storing has succeeded.
    Session::open(service_.client(), std::move(details));
}

QString LoginController::buildE164(const QString &national) const
{
    const QString code = PhoneEntry::digitsOnly(countryCode_);
    const QString number = PhoneEntry::digitsOnly(national);
    // A code of +91 and "12345 67890" give +911234567890; an empty result tells the caller that
    // one of the parts held no digits.
    if (code.isEmpty() || number.isEmpty())
        return QString();
    return QString::fromLatin1("+") + code + number;
}

QCoro::Task<bool> LoginController::sendOtp(QString e164)
{
    // A repeated call returns false at once, which is no refusal of the number: phoneError_ stays
    // as it was.
    if (isSendingOtp_)
        co_return false;
    setSendingOtp(true);
    setPhoneError(QString());
    QPointer<LoginController> self(this);
    bool sent = false;
    QString error;
    try {
        // An empty answer means the code was sent; otherwise the text is the reason, which ends up
        // in phoneError_.
        const std::optional<QString> message = co_await service_.sendOTP(e164);
        if (message)
            error = *message;
        else
            sent = true;
    } catch (...) {
        qCWarning(lcLogin).noquote() << "sendOtp error:" << exceptionText(std::current_exception());
        error = tr("failed_to_send_otp");
    }
    if (!self)
        co_return false;
    if (!sent)
        setPhoneError(error);
    setSendingOtp(false);
    co_return sent;
}

QCoro::Task<bool> LoginController::verifyOtp(QString otp, QString e164)
{
    if (isVerifyingOtp_)
        co_return false;
    setVerifyingOtp(true);
    QPointer<LoginController> self(this);
    bool accepted = false;
    try {
        auto verify = service_.verifyOTP(otp, e164);
        const CodeCheck check = co_await verify;
        const std::optional<AuthResponse> &answer = check.session;
        // An answer without a session does not count as accepted and stores nothing.
        if (answer && answer->session) {
            // Only storage is written here: unlike storeSession(), this method opens no Session.
            co_await SecureStorage::saveAccessToken(answer->session->accessToken);
            co_await SecureStorage::saveRefreshToken(answer->session->refreshToken);
            co_await SecureStorage::setLoginStatus(true);
            accepted = true;
        }
        otpAttemptsSpent_ = check.tooManyAttempts;
    } catch (...) {
        qCWarning(lcLogin).noquote() << "verifyOtp error:" << exceptionText(std::current_exception());
    }
    if (self)
        setVerifyingOtp(false);
    co_return accepted;
}

QCoro::Task<> LoginController::updatePhone(QString phone, bool cutE164)
{
    // With cutE164 set, phone is taken as complete. Otherwise it is a national number to be joined
    // with the chosen country code, and if that fails the method ends before anything has changed.
    if (!cutE164) {
        phone = buildE164(phone);
        if (phone.isEmpty()) {
            Messenger::instance().toast(tr("invalid_phone_number"), Messenger::Error);
            co_return;
        }
    }
    QPointer<LoginController> self(this);
    // Set in memory before it is stored: if storage fails, the screen still shows the new number
    // for this run, and the PIN and the former store name are cleared all the same.
    setMobile(phone);
    std::exception_ptr failure;
    try {
        co_await SecureStorage::saveMobile(phone);
        co_await SecureStorage::clearOrderNumber();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qCWarning(lcLogin).noquote() << "updatePhone error:" << exceptionText(failure);
    if (!self)
        co_return;
    setPin(QString());
    setBusinessName(QString());
}

void LoginController::pickCountry()
{
    pickCountryFromSheet();
}

QCoro::Task<> LoginController::pickCountryFromSheet()
{
    QPointer<LoginController> self(this);
    auto picked = showCountryPickerBottomSheet(countryCode_, countryIso_);
    const std::optional<CountyModel> country = co_await picked;
    if (self && country) {
        // Set before chooseCountry(), so the new value is in place when that method emits
        // countryChanged. An empty result leaves the earlier choice as it was.
        self->countryIso_ = country->isoCode;
        self->chooseCountry(country->phonePrefix, country->flagUrl);
    }
}

void LoginController::chooseCountry(const QString &phonePrefix, const QString &flagUrl)
{
    QString code = phonePrefix.trimmed();
    // A blank prefix becomes +91, "44" becomes +44, and "+1" is kept.
    if (code.isEmpty())
        code = QString::fromLatin1("91");
    if (!code.startsWith(u'+'))
        code.prepend(u'+');
    countryCode_ = code;
    flagUrl_ = flagUrl;
    emit countryChanged();
    // An error shown for the number under the former country no longer applies.
    setPhoneError(QString());
}

QString LoginController::maskedPhone(const QString &phone) const
{
    return maskPhone(phone);
}

void LoginController::resetPin()
{
    openResetPin();
}

// A reset that went through comes back true with the phone it was made for stored:
// show that one.
QCoro::Task<> LoginController::openResetPin()
{
    QPointer<LoginController> self(this);
    const QString path = QString::fromLatin1("/resetpin");
    auto opened = Router::instance().toNamed(path);
    const QVariant changed = co_await opened;
    if (self && changed.toBool()) {
        // Besides the phone, this also refreshes the store name and the dialog's prefilled fields.
        auto reread = readRememberedPhone();
        co_await reread;
    }
}

} // namespace orvek
