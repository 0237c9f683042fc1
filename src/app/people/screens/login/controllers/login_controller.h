#pragma once

#include "core/loading_controller.h"
#include "people/services/login_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The sign-in screen's state: the PIN being typed, the phone this device signs in
// with, and the phone-change dialog's country, texts and busy flags.
class LoginController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by LoginBinding")
    Q_PROPERTY(QString pin READ pin NOTIFY pinChanged)
    Q_PROPERTY(QString mobile READ mobile NOTIFY mobileChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY businessNameChanged)
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY countryChanged)
    Q_PROPERTY(QString flagUrl READ flagUrl NOTIFY countryChanged)
    Q_PROPERTY(QString countryIso READ countryIso NOTIFY countryChanged)
    Q_PROPERTY(QString otp READ otp NOTIFY otpChanged)
    Q_PROPERTY(QString phoneError READ phoneError WRITE setPhoneError NOTIFY phoneErrorChanged)
    Q_PROPERTY(bool isSendingOtp READ isSendingOtp NOTIFY isSendingOtpChanged)
    Q_PROPERTY(bool isVerifyingOtp READ isVerifyingOtp NOTIFY isVerifyingOtpChanged)
    // The dialog's two text fields: the national number and the 6-digit OTP.
    Q_PROPERTY(QString phoneText READ phoneText WRITE setPhoneText NOTIFY phoneTextChanged)
    Q_PROPERTY(QString otpText READ otpText WRITE setOtpText NOTIFY otpTextChanged)
public:
    explicit LoginController(LoginService service, QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QString pin() const { return pin_; }
    QString mobile() const { return mobile_; }
    QString businessName() const { return businessName_; }
    QString countryCode() const { return countryCode_; }
    QString countryIso() const { return countryIso_; }
    QString flagUrl() const { return flagUrl_; }
    QString otp() const { return otp_; }
    QString phoneError() const { return phoneError_; }
    bool isSendingOtp() const { return isSendingOtp_; }
    bool isVerifyingOtp() const { return isVerifyingOtp_; }
    QString phoneText() const { return phoneText_; }
    QString otpText() const { return otpText_; }
    void setPhoneError(const QString &error);
    void setPhoneText(const QString &text);
    void setOtpText(const QString &text);
    void setOtp(const QString &otp);

    // Reads the remembered phone and store name again (the screen asks each time it
    // is built, so what a PIN reset stored meanwhile shows).
    Q_INVOKABLE void getMobNumber();
    QCoro::Task<> readRememberedPhone();

    Q_INVOKABLE void addPinDigit(const QString &digit);
    Q_INVOKABLE void deletePinDigit();
    QCoro::Task<> login();

    // "+", the country code's digits and the national number's digits; "" when
    // either has none.
    Q_INVOKABLE QString buildE164(const QString &national) const;
    QCoro::Task<bool> sendOtp(QString e164);
    QCoro::Task<bool> verifyOtp(QString otp, QString e164);
    // The last code check was refused because that code had too many wrong tries.
    bool otpAttemptsSpent() const { return otpAttemptsSpent_; }
    QCoro::Task<> updatePhone(QString phone, bool cutE164 = false);

    // Opens the country picker; a picked country sets the code and the flag.
    Q_INVOKABLE void pickCountry();
    // A country picked in the country picker: its phone prefix and flag image.
    void chooseCountry(const QString &phonePrefix, const QString &flagUrl);
    Q_INVOKABLE void resetPin();
    // The remembered phone as the screen shows it, mostly hidden.
    Q_INVOKABLE QString maskedPhone(const QString &phone) const;

signals:
    void pinChanged();
    void mobileChanged();
    void businessNameChanged();
    void countryChanged();
    void otpChanged();
    void phoneErrorChanged();
    void isSendingOtpChanged();
    void isVerifyingOtpChanged();
    void phoneTextChanged();
    void otpTextChanged();

private:
    void setPin(const QString &pin);
    void setMobile(const QString &mobile);
    void setBusinessName(const QString &name);
    void setSendingOtp(bool sending);
    void setVerifyingOtp(bool verifying);
    void prefillPhoneDialog(const QString &phone);
    QCoro::Task<> storeSession(const LoginModel &model);
    QCoro::Task<> pickCountryFromSheet();
    QCoro::Task<> openResetPin();

    LoginService service_;
    QString pin_;
    QString mobile_;
    QString businessName_;
    QString countryCode_ = QStringLiteral("+91");
    QString countryIso_ = QStringLiteral("IN"); // the country picked for the code
    QString flagUrl_;
    QString otp_;
    QString phoneError_;
    bool isSendingOtp_ = false;
    bool isVerifyingOtp_ = false;
    QString phoneText_;
    QString otpText_;
    bool otpAttemptsSpent_ = false;
};

} // namespace orvek
