#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <string_view>

// Dates, times and money in the store's regional settings. Every call reads the
// registered LocalisationController, so a settings change applies to the next text.
namespace orvek {

class Money;

namespace icu_formatting {
class InstantTexts;
}

inline constexpr auto defaultStoreLocale = "en_US";
inline constexpr auto defaultDateTimePattern = "d MMM yyyy, hh:mm a";
inline constexpr auto defaultDatePattern = "d MMM yyyy";
inline constexpr auto defaultMoneyPattern = "##,##0.00";
inline constexpr auto moneyFallbackLocale = "en_IN";

QString formatStoreDateTime(const QDateTime &time);
QString formatStoreDate(const QDateTime &time);

// The same texts for many values at once (a report's rows): the settings are read
// and the formatters made once, when it is constructed.
class StoreDateFormatter
{
public:
    StoreDateFormatter();
    ~StoreDateFormatter();
    StoreDateFormatter(const StoreDateFormatter &) = delete;
    StoreDateFormatter &operator=(const StoreDateFormatter &) = delete;

    QString date(const QDateTime &time) const;     // as formatStoreDate
    QString dateTime(const QDateTime &time) const; // as formatStoreDateTime
    // A calendar day (a date without a time) as that same day, in the date pattern.
    QString day(const QDate &day) const;

private:
    friend class StoreDateTimeTexts;
    struct Formats;
    std::unique_ptr<Formats> formats_;
};

// dateTime() of many instants as UTF-8, for one thread: each local day and each
// time of day is formatted once (a busy day's bills share their day, a year's
// bills the minutes of a day). `formats` outlives it.
class StoreDateTimeTexts
{
public:
    explicit StoreDateTimeTexts(const StoreDateFormatter &formats);
    ~StoreDateTimeTexts();
    StoreDateTimeTexts(const StoreDateTimeTexts &) = delete;
    StoreDateTimeTexts &operator=(const StoreDateTimeTexts &) = delete;

    // formats.dateTime() of the instant, byte for byte; the text lasts until the next call.
    std::string_view utf8(qint64 msecsSinceEpoch);

private:
    const StoreDateFormatter &formats_;
    std::unique_ptr<icu_formatting::InstantTexts> texts_;
    std::string fallback_;
};

// The current instant in the store's time zone, ISO 8601 with the zone offset
// ("Z" in UTC, else "+0530"-style).
QString storeNowIso();
// The same for a given instant (microseconds since the epoch).
QString storeIsoAt(qint64 microsecondsSinceEpoch);
// The hour (0 to 23) an instant falls in, in the store's time zone.
int storeHourAt(const QDateTime &instant);
// The calendar day an instant falls on, in the store's time zone: the store's
// "today" for the device's clock reading, however far the device's zone is.
QDate storeDayAt(const QDateTime &instant);

// A figure written with ASCII digits ("2", "12.50", "1.250 kg") as the screens show
// numbers: in the digits of the app's language in the store's region, so an Arabic
// screen never mixes digit forms.
QString shownFigure(const QString &ascii);
// A figure a screen shows or staff type: in the screens' digits and separators (as
// shownFigure writes it) or in ASCII digits with a point. Nothing for any other text.
std::optional<double> readShownFigure(const QString &text);

QString getCurrencySymbol();
QString formatCurrency(double amount);
QString formatCurrency(Money amount);

// Makes the date data of a locale ready; never reports an error.
QCoro::Task<> ensureDateFormattingInitialized(QString locale = {});
const QSet<QString> &initializedDateLocales();

} // namespace orvek
