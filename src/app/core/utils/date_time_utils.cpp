/*
 * Writes instants, days and money as the store's screens show them, and reads shown figures back.
 * Region, locale and patterns come from the session and the LocalisationController through small
 * helpers, and ICU wrappers do the formatting. Each helper has a fallback, so a missing
 * controller, unknown zone or refused pattern still ends in a text. The free functions look the
 * settings up on every call; StoreDateFormatter holds one set of formatters for many values, and
 * StoreDateTimeTexts builds on it. The set of loaded date locales is shared for the whole run.
 */
#include "core/utils/date_time_utils.h"

#include "store/controllers/localisation_controller.h"
#include "core/registry.h"
#include "core/session/session.h"
#include "core/translations/app_translations.h"
#include "core/utils/amount_parser.h"
#include "core/utils/icu_formatting.h"
#include "money/money.h"

#include <QLoggingCategory>
#include <QTimeZone>
#include <chrono>
#include <cmath>

Q_LOGGING_CATEGORY(lcStoreFormat, "orvek.format")

namespace orvek {

namespace {

namespace icu_fmt = icu_formatting;

// Null while no controller is registered, which is why the callers test it and fall back to
// defaults.
LocalisationController *settings()
{
    return ControllerRegistry::instance().find<LocalisationController>();
}

// The store's currency and clock: the signed-in session's; before anyone has signed
// in, the localisation's own.
StoreRegion storeRegion()
{
    // A session supplies both values together, even when one is empty; the controller's are not
    // mixed in. An empty zone then means UTC in currentZone().
    if (const Session *signedIn = ControllerRegistry::instance().session())
        return StoreRegion{signedIn->currencyCode(), signedIn->timeZone()};
    const auto *controller = settings();
    return controller ? StoreRegion{controller->currencyCode(), controller->timeZone()} : StoreRegion{};
}

QString currentLocale()
{
    const auto *controller = settings();
    if (controller && !controller->locale().isEmpty())
        return controller->locale();
    return QString::fromLatin1(defaultStoreLocale);
}

// Dates and amounts are read in the language the screens are in, with the store's
// region: the store's locale alone put Arabic digits and month names into English
// screens of a Saudi store and English month names into its Arabic screens. A store
// locale the formatter does not know keeps its own fallbacks.
QString shownLocale()
{
    const QString store = currentLocale();
    const QString language = AppTranslations::instance().language().section(QLatin1Char('_'), 0, 0);
    // Without an app language there is nothing to combine, and an unknown store locale is returned
    // untouched so that callers can detect it and apply their own fallback.
    if (language.isEmpty() || !icu_fmt::isKnownLocale(store))
        return store;
    const QString normalized = QString(store).replace(QLatin1Char('-'), QLatin1Char('_'));
    if (normalized.section(QLatin1Char('_'), 0, 0).compare(language, Qt::CaseInsensitive) == 0)
        return store;
    // English screens in an ar_SA store get "en" plus "SA", so en_SA. If ICU does not know the
    // combination, the store's locale is used whole.
    const QString region = normalized.section(QLatin1Char('_'), 1, 1);
    const QString shown = region.isEmpty() ? language : language + QLatin1Char('_') + region;
    return icu_fmt::isKnownLocale(shown) ? shown : store;
}

std::unique_ptr<icu::TimeZone> currentZone()
{
    const QString named = storeRegion().timeZone;
    // An empty name quietly means UTC, while a name ICU does not know also logs a warning. Callers
    // dereference the result without a test, so a zone has to come back on each path.
    if (!named.isEmpty()) {
        if (auto zone = icu_fmt::timeZoneNamed(named))
            return zone;
        qCWarning(lcStoreFormat).noquote()
            << QStringLiteral("⚠️ Timezone lookup failed: unknown time zone \"%1\"").arg(named);
    }
    return icu_fmt::utcZone();
}

// The store's wall clock at an instant, written as if it were UTC.
QDateTime storeWallClockAt(const QDateTime &instant)
{
    const auto zone = currentZone();
    const qint64 msecs = instant.toMSecsSinceEpoch();
    // Shifting the instant by the zone's offset lets the plain UTC date and time getters return
    // local values. At +05:30, 20:00 UTC reads as 01:30 of the next day. The result is only good
    // for reading those fields, as it no longer names the same instant.
    const qint64 offsetMs = icu_fmt::offsetAt(*zone, msecs).value_or(0);
    return QDateTime::fromMSecsSinceEpoch(msecs + offsetMs, Qt::UTC);
}

enum class PatternKind { Date, DateTime };

// The fallback covers both a missing controller and a stored pattern that is empty.
QString effectivePattern(const char *fallback, PatternKind kind)
{
    const auto *controller = settings();
    if (!controller)
        return QString::fromUtf8(fallback);
    const QString stored = kind == PatternKind::Date ? controller->dateFormat() : controller->datetimeFormat();
    return stored.isEmpty() ? QString::fromUtf8(fallback) : stored;
}

// In the store's locale; in the formatter's default locale when ICU does not know
// the store's; with the default pattern when ICU refuses the stored one, since a
// screen must always get a text.
std::unique_ptr<icu_fmt::InstantFormatter> storeFormatter(const char *fallbackPattern, PatternKind kind)
{
    const auto zone = currentZone();
    const QString pattern = effectivePattern(fallbackPattern, kind);
    QString locale = shownLocale();
    // Settled before the first attempt, so both the stored pattern and the default one are tried
    // in a locale ICU knows.
    if (!icu_fmt::isKnownLocale(locale))
        locale = QString::fromLatin1(defaultStoreLocale);
    QString error;
    if (auto formatter = icu_fmt::InstantFormatter::create(pattern, locale, *zone, &error))
        return formatter;
    qCWarning(lcStoreFormat).noquote() << "Date pattern unusable, using the default:" << error;
    // This second attempt can fail as well and return null; formatWith() accepts that.
    return icu_fmt::InstantFormatter::create(QString::fromUtf8(fallbackPattern), locale, *zone);
}

// A null formatter or a failed format gives the ISO text in UTC, not in the store's zone.
QString formatWith(const icu_fmt::InstantFormatter *formatter, const QDateTime &time)
{
    if (formatter) {
        if (auto text = formatter->format(time.toUTC()))
            return *text;
    }
    return time.toUTC().toString(Qt::ISODate);
}

QString formatInStore(const QDateTime &time, const char *fallbackPattern, PatternKind kind)
{
    const auto formatter = storeFormatter(fallbackPattern, kind);
    return formatWith(formatter.get(), time);
}

// The Qt counterpart of currentZone(), needed where a QDateTime is built from a local day and
// time. It falls back to UTC in the same way.
QTimeZone currentQtZone()
{
    const QString named = storeRegion().timeZone;
    if (!named.isEmpty()) {
        const QTimeZone zone(named.toUtf8());
        if (zone.isValid())
            return zone;
    }
    return QTimeZone::utc();
}

QString normalizeLocale(const QString &locale)
{
    return QString(locale).replace(QLatin1Char('-'), QLatin1Char('_')).toLower();
}

QString languageOf(const QString &normalized)
{
    return normalized.section(QLatin1Char('_'), 0, 0);
}

// Tries the closest evidence first: the controller's own symbol, then a country with the store's
// currency code, then one matching the locale or its language, then one in the store's time zone.
// Countries without a symbol are passed over, so they cannot end the search with an empty text.
std::optional<QString> symbolFromCountries(const QString &locale)
{
    const auto *controller = settings();
    if (!controller)
        return std::nullopt;
    if (!controller->currencySymbol().isEmpty())
        return controller->currencySymbol();
    const auto &countries = controller->countries();
    auto symbolOf = [](const CountyModel &country) {
        return country.currency ? country.currency->symbol : QString();
    };
    const StoreRegion region = storeRegion();
    if (!region.currencyCode.isEmpty()) {
        for (const auto &country : countries) {
            if (country.currency && country.currency->code == region.currencyCode && !symbolOf(country).isEmpty())
                return symbolOf(country);
        }
    }
    if (!locale.isEmpty()) {
        const QString wanted = normalizeLocale(locale);
        for (const auto &country : countries) {
            if (country.locale.isEmpty() || symbolOf(country).isEmpty())
                continue;
            // Both sides are normalized first, so "en-IN" and "en_in" compare equal.
            const QString candidate = normalizeLocale(country.locale);
            if (candidate == wanted || languageOf(candidate) == languageOf(wanted))
                return symbolOf(country);
        }
    }
    if (!region.timeZone.isEmpty()) {
        for (const auto &country : countries) {
            if (country.timezone == region.timeZone && !symbolOf(country).isEmpty())
                return symbolOf(country);
        }
    }
    return std::nullopt;
}

QSet<QString> &dateLocales()
{
    static QSet<QString> locales;
    return locales;
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatStoreDateTime(const QDateTime &time)
{
    return formatInStore(time, defaultDateTimePattern, PatternKind::DateTime);
}

QString formatStoreDate(const QDateTime &time)
{
    return formatInStore(time, defaultDatePattern, PatternKind::Date);
}

// The settings are read by these initializers when the object is made; later changes do not reach
// an existing StoreDateFormatter. Either formatter may be null, which formatWith() handles.
struct StoreDateFormatter::Formats
{
    std::unique_ptr<icu_fmt::InstantFormatter> date = storeFormatter(defaultDatePattern, PatternKind::Date);
    std::unique_ptr<icu_fmt::InstantFormatter> dateTime = storeFormatter(defaultDateTimePattern, PatternKind::DateTime);
    QTimeZone zone = currentQtZone();
};

StoreDateFormatter::StoreDateFormatter() : formats_(std::make_unique<Formats>()) {}

// Defined here because the header only declares Formats, and unique_ptr needs the complete type to
// delete it.
StoreDateFormatter::~StoreDateFormatter() = default;

QString StoreDateFormatter::date(const QDateTime &time) const
{
    return formatWith(formats_->date.get(), time);
}

QString StoreDateFormatter::dateTime(const QDateTime &time) const
{
    return formatWith(formats_->dateTime.get(), time);
}

QString StoreDateFormatter::day(const QDate &day) const
{
    // Midday never leaves its day, whatever daylight saving does to the night.
    return formatWith(formats_->date.get(), QDateTime(day, QTime(12, 0), formats_->zone));
}

// texts_ is built on the formatter owned by formats, hence the rule that formats lives longer.
// Without a dateTime formatter it stays null and utf8() takes its slower path each time.
StoreDateTimeTexts::StoreDateTimeTexts(const StoreDateFormatter &formats)
    : formats_(formats),
      texts_(formats.formats_->dateTime ? std::make_unique<icu_fmt::InstantTexts>(*formats.formats_->dateTime) : nullptr)
{
}

StoreDateTimeTexts::~StoreDateTimeTexts() = default;

std::string_view StoreDateTimeTexts::utf8(qint64 msecsSinceEpoch)
{
    if (texts_) {
        if (const auto text = texts_->utf8(msecsSinceEpoch))
            return *text;
    }
    const QByteArray text = formats_.dateTime(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, QTimeZone::utc())).toUtf8();
    // Copied into the member because the returned view must outlive the local byte array; the next
    // call that comes here overwrites it.
    fallback_.assign(text.constData(), std::size_t(text.size()));
    return fallback_;
}

// Adds the zone offset before formatting, then appends that offset as text. For 1,500,250
// microseconds at +05:30, msecs is 1500 and micros 250, giving "1970-01-01T05:30:01.500250+0530".
QString storeIsoAt(qint64 microsecondsSinceEpoch)
{
    const auto zone = currentZone();
    const qint64 msecs = microsecondsSinceEpoch / 1000;
    const qint64 offsetMs = icu_fmt::offsetAt(*zone, msecs).value_or(0);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs + offsetMs, Qt::UTC);
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const qint64 micros = ((microsecondsSinceEpoch % 1000) + 1000) % 1000;
    // The text already ends in milliseconds, so the three further digits are added only when they
    // are not all zero.
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    if (icu_fmt::isUtc(*zone))
        return text + QLatin1Char('Z');
    // The absolute value keeps the sign out of the two parts: an offset of -12,600,000 ms is 210
    // minutes and gives "-0330".
    const qint64 minutes = std::abs(offsetMs) / 60000;
    return text + (offsetMs < 0 ? QLatin1Char('-') : QLatin1Char('+')) + twoDigits(minutes / 60) + twoDigits(minutes % 60);
}

int storeHourAt(const QDateTime &instant)
{
    return storeWallClockAt(instant).time().hour();
}

QDate storeDayAt(const QDateTime &instant)
{
    return storeWallClockAt(instant).date();
}

QString storeNowIso()
{
    using namespace std::chrono;
    // The system clock counts from the Unix epoch, the same origin storeIsoAt() expects.
    return storeIsoAt(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// Falls from the symbol in the settings or country list to the bare currency code, then to ICU's
// symbol for the store's locale, then to that of the fallback locale. The code comes before ICU's
// guess because it names the store's actual currency, while a locale only implies one.
QString getCurrencySymbol()
{
    static const QString lastResort = QStringLiteral("₹");
    const QString locale = currentLocale();
    if (auto symbol = symbolFromCountries(locale); symbol && !symbol->isEmpty())
        return *symbol;
    if (const QString code = storeRegion().currencyCode; !code.isEmpty())
        return code;
    if (auto symbol = icu_fmt::localCurrencySymbol(locale))
        return *symbol;
    return icu_fmt::localCurrencySymbol(QString::fromLatin1(moneyFallbackLocale)).value_or(lastResort);
}

QString shownFigure(const QString &ascii)
{
    const QString locale = shownLocale();
    if (!icu_fmt::isKnownLocale(locale))
        return ascii;
    // If the digits cannot be converted, the ASCII figure is shown unchanged.
    return icu_fmt::withLocalDigits(ascii, locale).value_or(ascii);
}

std::optional<double> readShownFigure(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The locale's reading is tried first and wins when both would fit. On a de_DE screen "12,50"
    // parses here, while "12.50" fails the grouping check and is read below as 12.5.
    if (const QString locale = shownLocale(); icu_fmt::isKnownLocale(locale))
        if (const auto value = parseAmount(trimmed, locale))
            return value;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString formatCurrency(double raw)
{
    // Rounded as the bill rounds (half-up of the decimal) before the pattern's own
    // rounding (half-even) could round a half cent the other way. Past the bounds
    // of Money the figure is shown as it is.
    const double amount = Money::fromDouble(raw) ? Money::ofDouble(raw).toDouble() : raw;
    const QString locale = shownLocale();
    const auto *controller = settings();
    const QString pattern = controller && !controller->currencyFormat().isEmpty()
                                ? controller->currencyFormat()
                                : QString::fromLatin1(defaultMoneyPattern);
    QString error;
    if (icu_fmt::isKnownLocale(locale)) {
        if (auto text = icu_fmt::formatDecimal(amount, pattern, locale, &error))
            return *text;
    } else {
        // Set by hand because ICU is not asked in this case, and the warning below needs a cause
        // to report.
        error = QStringLiteral("unknown locale \"%1\"").arg(locale);
    }
    qCWarning(lcStoreFormat).noquote() << "Money format unusable, using the default:" << error;
    // Pattern and locale are both replaced, since either may have caused the failure. If that
    // fails too, a plain figure with two decimals and no grouping is returned.
    return icu_fmt::formatDecimal(amount, QString::fromLatin1(defaultMoneyPattern),
                                  QString::fromLatin1(moneyFallbackLocale))
        .value_or(QString::number(amount, 'f', 2));
}

QString formatCurrency(Money amount) { return formatCurrency(amount.toDouble()); }

const QSet<QString> &initializedDateLocales()
{
    return dateLocales();
}

// The locale is taken by value so that the coroutine owns its copy. Locales that loaded are
// remembered and skipped next time; one that failed is not, so asking again repeats the attempt
// and the warning.
QCoro::Task<> ensureDateFormattingInitialized(QString locale)
{
    auto &initialized = dateLocales();
    if (locale.isEmpty())
        locale = currentLocale();
    if (initialized.contains(locale))
        co_return;
    if (icu_fmt::isKnownLocale(locale) && icu_fmt::loadDateSymbols(locale)) {
        initialized.insert(locale);
        co_return;
    }
    qCWarning(lcStoreFormat).noquote() << "No date data for the locale" << locale << "- dates use the default locale";
    // For a locale such as "xx_YY" the bare language "xx" may still have data. It is recorded
    // under its own name, leaving the full locale absent from the set.
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    if (!initialized.contains(language) && icu_fmt::loadDateSymbols(language))
        initialized.insert(language);
}

} // namespace orvek
