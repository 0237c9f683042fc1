#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unicode/timezone.h>

// Thin, failure-reporting wrappers over ICU. Each returns nothing (and says why in
// `error`) instead of a half-formatted text, so callers can choose their fallback.
namespace orvek::icu_formatting {

// True when ICU holds data for the locale's language (a country it has no data for
// falls back to the language, which is fine); false for "xx_YY" or "".
bool isKnownLocale(const QString &locale);

// The zone of a time-zone database name, or null when ICU does not know it.
std::unique_ptr<icu::TimeZone> timeZoneNamed(const QString &id);
std::unique_ptr<icu::TimeZone> utcZone();
bool isUtc(const icu::TimeZone &zone);

namespace detail { struct InstantFormat; }
class InstantTexts;

// An LDML date pattern made ready once, for rendering many instants in one zone.
class InstantFormatter
{
public:
    // Nothing (and why in `error`) when ICU refuses the pattern or the locale.
    static std::unique_ptr<InstantFormatter> create(const QString &pattern, const QString &locale,
                                                    const icu::TimeZone &zone, QString *error = nullptr);
    ~InstantFormatter();
    std::optional<QString> format(const QDateTime &instant, QString *error = nullptr) const;

private:
    friend class InstantTexts;
    explicit InstantFormatter(std::unique_ptr<detail::InstantFormat> format);
    std::unique_ptr<detail::InstantFormat> format_;
    QString pattern_;
};

// The texts one formatter writes of many instants, in UTF-8, for one thread.
// Without a zone in the pattern, an instant's text is its local day's fields
// and its time of day's fields between the pattern's literals: each day's text
// around the time fields and each time of day's fields are formatted once, so
// a year of bills costs a few thousand formattings rather than one a bill.
class InstantTexts
{
public:
    explicit InstantTexts(const InstantFormatter &formatter);
    ~InstantTexts();
    InstantTexts(const InstantTexts &) = delete;
    InstantTexts &operator=(const InstantTexts &) = delete;

    // format() of the instant as UTF-8, byte for byte; nothing where format()
    // gives nothing. The text lasts until the next call.
    std::optional<std::string_view> utf8(qint64 msecsSinceEpoch);

private:
    struct Parts;
    std::optional<std::string_view> formatWhole(qint64 msecsSinceEpoch);

    const InstantFormatter &formatter_;
    std::unique_ptr<Parts> parts_; // null: the pattern names a zone, every text is formatted
    std::string text_;
};

// `instant` rendered with an LDML date pattern in `zone`.
std::optional<QString> formatInstant(const QDateTime &instant, const QString &pattern,
                                     const QString &locale, const icu::TimeZone &zone,
                                     QString *error = nullptr);

// `amount` rendered with an LDML decimal pattern and the locale's symbols and digits.
std::optional<QString> formatDecimal(double amount, const QString &pattern, const QString &locale,
                                     QString *error = nullptr);

// A number already written with ASCII digits and a point ("12.50", "1.250 kg"),
// rewritten with the locale's own digits and decimal separator; other characters stay.
std::optional<QString> withLocalDigits(const QString &ascii, const QString &locale);

// The short symbol of the currency used in the locale's country ("$" for en_US).
std::optional<QString> localCurrencySymbol(const QString &locale);

// The name of the country with ISO 3166 code `isoCode` ("SA") in `language` ("ar"):
// nothing when ICU knows no name for it there.
std::optional<QString> countryDisplayName(const QString &isoCode, const QString &language);

// Offset of `zone` from UTC at `msecsSinceEpoch`, in milliseconds.
std::optional<qint64> offsetAt(const icu::TimeZone &zone, qint64 msecsSinceEpoch);

// Loads the date symbols of a locale; false when ICU refuses it.
bool loadDateSymbols(const QString &locale);

} // namespace orvek::icu_formatting
