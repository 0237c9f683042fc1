#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// A phone number typed after a dial code chosen in the country picker: the row the
// sign-up, PIN reset and account deletion screens share. The error line holds either
// the local check's message or the server's complaint; typing clears it.
class PhoneEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's controller")
    Q_PROPERTY(QString dialCode READ dialCode NOTIFY dialCodeChanged)
    Q_PROPERTY(QString flagUrl READ flagUrl NOTIFY flagUrlChanged)
    Q_PROPERTY(QString countryIso READ countryIso NOTIFY countryIsoChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    explicit PhoneEntry(QObject *parent = nullptr);

    QString dialCode() const { return dialCode_; }
    QString flagUrl() const { return flagUrl_; }
    // The country picked for the dial code; empty when it was set without one.
    QString countryIso() const { return countryIso_; }
    QString text() const { return text_; }
    QString error() const { return error_; }

    void setText(const QString &text);
    void setError(const QString &error);
    void setCountry(const QString &dialCode, const QString &flagUrl, const QString &isoCode = QString());

    // Opens the country picker; a chosen country sets the dial code and flag.
    Q_INVOKABLE void pickCountry();
    // The translation keys of the local check's messages, for a screen whose texts
    // name them differently.
    void setMessageKeys(const QString &emptyKey, const QString &invalidKey);
    // Runs the local check and shows its message; true when the number passes.
    bool validate();
    // The number as the backend and the session store keep it: a plus sign and
    // digits only, so later exact comparisons hold whatever blanks were typed.
    QString international() const;

    // The translation key of the phone check's message (phone_check.h), or empty
    // when the number passes.
    static QString checkMessageKey(const QString &dialCode, const QString &number);
    static QString digitsOnly(const QString &text);

signals:
    void dialCodeChanged();
    void flagUrlChanged();
    void countryIsoChanged();
    void textChanged();
    void errorChanged();

private:
    QCoro::Task<> pickCountryFromSheet();

    QString dialCode_ = QStringLiteral("+91");
    QString flagUrl_;
    QString countryIso_ = QStringLiteral("IN");
    QString text_;
    QString error_;
    QString emptyKey_ = QStringLiteral("please_enter_phone_number");
    QString invalidKey_ = QStringLiteral("enter_valid_phone");
};

} // namespace orvek
