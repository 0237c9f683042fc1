/*
 * Keeps the state of one phone row and sends each change signal only when the value differs.
 * validate() runs the shared check on dial code and text and writes the result to the error line.
 * international() builds the number to send without checking it, so validate() has to pass first.
 */
#include "store/phone/phone_entry.h"

#include "core/translations/app_translations.h"
#include "store/country_picker/country_picker_helper.h"
#include "store/phone/phone_check.h"

#include <QPointer>

namespace orvek {

PhoneEntry::PhoneEntry(QObject *parent) : QObject(parent) {}

void PhoneEntry::setText(const QString &text)
{
    if (text_ != text) {
        text_ = text;
        emit textChanged();
    }
    // Runs even when the text is the same, so writing the same number again still clears an old
    // message.
    setError(QString());
}

void PhoneEntry::setError(const QString &error)
{
    if (error_ != error) {
        error_ = error;
        emit errorChanged();
    }
}

void PhoneEntry::setCountry(const QString &dialCode, const QString &flagUrl, const QString &isoCode)
{
    if (countryIso_ != isoCode) {
        countryIso_ = isoCode;
        emit countryIsoChanged();
    }
    if (dialCode_ != dialCode) {
        dialCode_ = dialCode;
        emit dialCodeChanged();
    }
    if (flagUrl_ != flagUrl) {
        flagUrl_ = flagUrl;
        emit flagUrlChanged();
    }
    setError(QString());
}

void PhoneEntry::pickCountry()
{
    pickCountryFromSheet();
}

QCoro::Task<> PhoneEntry::pickCountryFromSheet()
{
    // The row may be destroyed while the picker is open, so this pointer is tested before the row
    // is touched again.
    QPointer<PhoneEntry> self(this);
    auto picked = showCountryPickerBottomSheet(dialCode_, countryIso_);
    const std::optional<CountyModel> country = co_await picked;
    if (!self || !country)
        co_return;
    self->setCountry(country->phonePrefix, country->flagUrl, country->isoCode);
}

void PhoneEntry::setMessageKeys(const QString &emptyKey, const QString &invalidKey)
{
    emptyKey_ = emptyKey;
    invalidKey_ = invalidKey;
}

bool PhoneEntry::validate()
{
    // An empty key means the number passed, so the keys given to setMessageKeys() must not be
    // empty.
    QString key = checkMessageKey(dialCode_, text_);
    if (key == QLatin1String("please_enter_phone_number"))
        key = emptyKey_;
    else if (key == QLatin1String("enter_valid_phone"))
        key = invalidKey_;
    setError(key.isEmpty() ? QString() : trKey(key));
    return key.isEmpty();
}

QString PhoneEntry::international() const
{
    // "+91" with " 98765-43210" gives "+919876543210": the dial code's own plus is dropped with
    // the other non-digits, then one is put in front.
    return QLatin1Char('+') + digitsOnly(dialCode_ + text_.trimmed());
}

QString PhoneEntry::checkMessageKey(const QString &dialCode, const QString &number)
{
    switch (checkPhone(dialCode, number)) {
    case PhoneVerdict::Missing:
        return QString::fromUtf8("please_enter_phone_number");
    case PhoneVerdict::Malformed:
        return QString::fromUtf8("enter_valid_phone");
    case PhoneVerdict::Fine:
        break;
    }
    return {};
}

QString PhoneEntry::digitsOnly(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

} // namespace orvek
