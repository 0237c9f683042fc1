#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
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
    explicit InstantFormatter(std::unique_ptr<detail::InstantFormat> format);
    std::unique_ptr<detail::InstantFormat> format_;
    QString pattern_;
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

// Offset of `zone` from UTC at `msecsSinceEpoch`, in milliseconds.
std::optional<qint64> offsetAt(const icu::TimeZone &zone, qint64 msecsSinceEpoch);

// Loads the date symbols of a locale; false when ICU refuses it.
bool loadDateSymbols(const QString &locale);

} // namespace orvek::icu_formatting
