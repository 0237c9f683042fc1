/*
 * Turns dates, numbers, currencies and country names into localised text through ICU, converting
 * between Qt and ICU strings at the edges. Most functions check ICU's status and return nothing on
 * failure. Dates take two paths: a formatter is created once per pattern, locale and zone and
 * renders single instants, while InstantTexts sits on top of such a formatter and joins cached day
 * and time-of-day pieces into UTF-8. The cached path falls back to formatting the whole instant
 * whenever the pieces cannot be trusted to fit together.
 */
#include "core/utils/icu_formatting.h"

#include <QTimeZone>

#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/fpositer.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ucurr.h>
#include <unicode/ures.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvek::icu_formatting {

namespace {

// Both strings are UTF-16, so the units are copied without conversion; ICU lengths are 32-bit.
icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

// The length is passed along because getBuffer() does not promise a terminating null.
QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::Locale toLocale(const QString &locale)
{
    return icu::Locale(locale.toStdString().c_str());
}

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

} // namespace

bool isKnownLocale(const QString &locale)
{
    if (locale.trimmed().isEmpty())
        return false;
    // A text without a language part, such as "_US", is refused here, before the resource lookup.
    const icu::Locale icuLocale = toLocale(locale);
    if (icuLocale.isBogus() || QLatin1String(icuLocale.getLanguage()).isEmpty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // A null package name opens ICU's own locale data. The bundle itself is not needed: the answer
    // lies in the status, which still accepts a fallback from country to language.
    UResourceBundle *bundle = ures_open(nullptr, icuLocale.getName(), &status);
    ures_close(bundle);
    // ICU answers an unknown language with its root data and this warning.
    return U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
}

std::unique_ptr<icu::TimeZone> timeZoneNamed(const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(id)));
    // ICU answers an unrecognised id with its unknown zone, which behaves like GMT, rather than
    // with null; without the comparison a misspelt name would pass as a valid zone.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return nullptr;
    return zone;
}

std::unique_ptr<icu::TimeZone> utcZone()
{
    // getGMT() returns a zone that ICU owns, so the caller gets a clone it may delete.
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
}

// Goes by the id, not the offset: a zone that merely happens to stand at zero offset does not
// count as UTC.
bool isUtc(const icu::TimeZone &zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    const QString name = fromIcu(id);
    return name == QLatin1String("UTC") || name == QLatin1String("Etc/UTC")
           || name == QLatin1String("GMT") || name == QLatin1String("Etc/GMT");
}

namespace detail {
// Wraps the ICU format so that the header needs only a forward declaration of this type.
struct InstantFormat
{
    InstantFormat(const icu::UnicodeString &pattern, const icu::Locale &locale, UErrorCode &status)
        : format(pattern, locale, status)
    {
    }
    icu::SimpleDateFormat format;
};
} // namespace detail

InstantFormatter::InstantFormatter(std::unique_ptr<detail::InstantFormat> format) : format_(std::move(format)) {}

// Defined here because destroying the unique_ptr needs the complete InstantFormat, which the
// header does not have.
InstantFormatter::~InstantFormatter() = default;

std::unique_ptr<InstantFormatter> InstantFormatter::create(const QString &pattern, const QString &locale,
                                                           const icu::TimeZone &zone, QString *error)
{
    UErrorCode status = U_ZERO_ERROR;
    // Stored patterns ("dd/MM/yyyy") mean Gregorian dates, also where ICU's default
    // calendar for the locale is another one (ar_SA: Islamic).
    icu::Locale gregorian = toLocale(locale);
    // ICU calls return at once when the status already holds a failure, so the single check after
    // the constructor covers this call as well.
    gregorian.setKeywordValue("calendar", "gregorian", status);
    auto format = std::make_unique<detail::InstantFormat>(toIcu(pattern), gregorian, status);
    if (U_FAILURE(status)) {
        setError(error, QStringLiteral("pattern \"%1\" refused: %2").arg(pattern, u_errorName(status)));
        return nullptr;
    }
    format->format.setTimeZone(zone);
    std::unique_ptr<InstantFormatter> formatter(new InstantFormatter(std::move(format)));
    // Set before the trial run below, because format() puts the pattern into its error message.
    formatter->pattern_ = pattern;
    // ICU accepts some patterns ("jjjj") and refuses them only when formatting:
    // try one instant now, so the caller falls back at once instead of per value.
    if (!formatter->format(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()), error))
        return nullptr;
    return formatter;
}

std::optional<QString> InstantFormatter::format(const QDateTime &instant, QString *error) const
{
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    // The positions are not read here; they belong to the overload that reports failure through a
    // status.
    icu::FieldPositionIterator positions;
    format_->format.format(static_cast<UDate>(instant.toMSecsSinceEpoch()), out, &positions, status);
    if (U_FAILURE(status)) {
        setError(error, QStringLiteral("pattern \"%1\" refused: %2").arg(pattern_, u_errorName(status)));
        return std::nullopt;
    }
    return fromIcu(out);
}

namespace {

// The fields whose text follows the time of day alone; every other field but a
// zone's follows the local day alone.
bool isTimeOfDayField(int32_t field)
{
    switch (field) {
    case UDAT_HOUR_OF_DAY1_FIELD:
    case UDAT_HOUR_OF_DAY0_FIELD:
    case UDAT_MINUTE_FIELD:
    case UDAT_SECOND_FIELD:
    case UDAT_FRACTIONAL_SECOND_FIELD:
    case UDAT_AM_PM_FIELD:
    case UDAT_HOUR1_FIELD:
    case UDAT_HOUR0_FIELD:
    case UDAT_MILLISECONDS_IN_DAY_FIELD:
    case UDAT_AM_PM_MIDNIGHT_NOON_FIELD:
    case UDAT_FLEXIBLE_DAY_PERIOD_FIELD:
        return true;
    default:
        return false;
    }
}

// The field letters of a pattern: its letters outside quoted literals ("''" is
// a quote, inside a literal or out of one).
QString patternLetters(const QString &pattern)
{
    QString letters;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            letters += c;
    }
    return letters;
}

// The bounds count UTF-16 units, as ICU's field positions do, so the cut has to come before the
// conversion to UTF-8.
QByteArray utf8Of(const icu::UnicodeString &text, int32_t from, int32_t to)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer() + from), to - from).toUtf8();
}

constexpr qint64 kDayMs = 86'400'000;
// Bounds on what one InstantTexts keeps: a store's year has some hundred days and
// at most 1440 minutes; a pattern with seconds may meet every second of the day.
constexpr std::size_t kMostDays = 4096;
// Enough for the 1440 minutes of a day but not for its 86,400 seconds, so a pattern with seconds
// may fill the cache and have it emptied.
constexpr std::size_t kMostTimes = 16384;

} // namespace

// Days are keyed by local days since 1970 and times by the number of timeStep units since local
// midnight. An entry in either map can be joined with any entry in the other as long as their
// counts match.
struct InstantTexts::Parts
{
    qint64 timeStep = 60'000; // the milliseconds of the day one time-of-day text covers
    // A day's text cut at its time fields: one piece more than time fields.
    std::unordered_map<qint64, std::vector<std::string>> days;
    // A time of day's fields, in the order they stand in the text.
    std::unordered_map<qint64, std::vector<std::string>> times;
};

// Keeps a reference to the formatter, which must therefore outlive this object. The pattern's
// letters decide once whether caching is possible; if not, parts_ stays null and utf8() formats
// every instant whole.
InstantTexts::InstantTexts(const InstantFormatter &formatter) : formatter_(formatter)
{
    const QString letters = patternLetters(formatter_.pattern_);
    const auto uses = [&letters](const char *any) {
        return std::any_of(any, any + qstrlen(any), [&letters](char c) { return letters.contains(QLatin1Char(c)); });
    };
    // A zone's name or offset follows the instant itself; milliseconds make every
    // time of day a text of its own.
    if (uses("zZOvVXxSA"))
        return;
    parts_ = std::make_unique<Parts>();
    // Without seconds in the pattern, all instants within a minute share one text. At 13:05:07 the
    // time key is 785 by the minute and 47107 by the second.
    if (uses("s"))
        parts_->timeStep = 1000;
}

InstantTexts::~InstantTexts() = default;

// The slow path, also used as the fallback. The result is copied into text_, because the returned
// view needs storage that outlives this call.
std::optional<std::string_view> InstantTexts::formatWhole(qint64 msecsSinceEpoch)
{
    const auto text = formatter_.format(QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, QTimeZone::utc()));
    if (!text)
        return std::nullopt;
    const QByteArray utf8 = text->toUtf8();
    text_.assign(utf8.constData(), std::size_t(utf8.size()));
    return text_;
}

std::optional<std::string_view> InstantTexts::utf8(qint64 msecsSinceEpoch)
{
    if (!parts_)
        return formatWhole(msecsSinceEpoch);
    icu::SimpleDateFormat &format = formatter_.format_->format;
    // Uses the formatter's own zone, so that the day and time keys match the local fields ICU
    // writes.
    const auto offset = offsetAt(format.getTimeZone(), msecsSinceEpoch);
    if (!offset)
        return formatWhole(msecsSinceEpoch);
    const qint64 local = msecsSinceEpoch + *offset;
    // Division truncates toward zero, so instants before 1970 need one day less. With local at -1
    // the quotient is 0 and the remainder -1, which gives day -1 and, by the minute, time 1439.
    const qint64 day = local / kDayMs - (local % kDayMs < 0 ? 1 : 0);
    const qint64 time = (local - day * kDayMs) / parts_->timeStep;

    auto pieces = parts_->days.find(day);
    auto fields = parts_->times.find(time);
    // One formatting serves both caches, and only the missing half is stored. The maps are
    // separate, so filling or clearing one leaves the iterator into the other valid.
    if (pieces == parts_->days.end() || fields == parts_->times.end()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString out;
        icu::FieldPositionIterator positions;
        format.format(static_cast<UDate>(msecsSinceEpoch), out, &positions, status);
        if (U_FAILURE(status))
            return std::nullopt;
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (icu::FieldPosition field; positions.next(field);) {
            if (isTimeOfDayField(field.getField()))
                spans.emplace_back(field.getBeginIndex(), field.getEndIndex());
        }
        // Pieces and fields are later joined by index, so the spans must stand in text order.
        std::sort(spans.begin(), spans.end());
        if (pieces == parts_->days.end()) {
            if (parts_->days.size() >= kMostDays)
                parts_->days.clear();
            // With "dd/MM HH:mm", the text "05/03 14:07" is cut into the pieces "05/03 ", ":" and
            // an empty last one, while the time cache gets "14" and "07".
            std::vector<std::string> cut;
            int32_t from = 0;
            for (const auto &[begin, end] : spans) {
                cut.push_back(utf8Of(out, from, begin).toStdString());
                from = end;
            }
            // The last piece is stored even when empty, which keeps the count at one more than the
            // fields.
            cut.push_back(utf8Of(out, from, out.length()).toStdString());
            pieces = parts_->days.emplace(day, std::move(cut)).first;
        }
        if (fields == parts_->times.end()) {
            if (parts_->times.size() >= kMostTimes)
                parts_->times.clear();
            std::vector<std::string> texts;
            for (const auto &[begin, end] : spans)
                texts.push_back(utf8Of(out, begin, end).toStdString());
            fields = parts_->times.emplace(time, std::move(texts)).first;
        }
    }
    // A field ICU leaves empty is not reported: counts that differ cannot be put together.
    if (pieces->second.size() != fields->second.size() + 1)
        return formatWhole(msecsSinceEpoch);
    // Reuses the buffer, which is why a view from an earlier call no longer holds.
    text_.clear();
    for (std::size_t i = 0; i < fields->second.size(); ++i) {
        text_ += pieces->second[i];
        text_ += fields->second[i];
    }
    text_ += pieces->second.back();
    return text_;
}

// Builds a formatter for this one text, trial run included; for many instants, keep an
// InstantFormatter instead.
std::optional<QString> formatInstant(const QDateTime &instant, const QString &pattern,
                                     const QString &locale, const icu::TimeZone &zone, QString *error)
{
    const auto formatter = InstantFormatter::create(pattern, locale, zone, error);
    if (!formatter)
        return std::nullopt;
    return formatter->format(instant, error);
}

std::optional<QString> formatDecimal(double amount, const QString &pattern, const QString &locale,
                                     QString *error)
{
    UErrorCode status = U_ZERO_ERROR;
    // Allocated with new because the DecimalFormat below takes ownership of it.
    auto *symbols = new icu::DecimalFormatSymbols(toLocale(locale), status);
    if (U_FAILURE(status)) {
        // No format has adopted the symbols yet, so they are freed here; after the constructor
        // below, the format deletes them, also when it refuses the pattern.
        delete symbols;
        setError(error, QStringLiteral("locale \"%1\" refused: %2").arg(locale, u_errorName(status)));
        return std::nullopt;
    }
    UParseError parseError{};
    icu::DecimalFormat format(toIcu(pattern), symbols, parseError, status); // adopts symbols
    if (U_FAILURE(status)) {
        setError(error, QStringLiteral("pattern \"%1\" refused: %2").arg(pattern, u_errorName(status)));
        return std::nullopt;
    }
    icu::UnicodeString out;
    format.format(amount, out);
    return fromIcu(out);
}

std::optional<QString> withLocalDigits(const QString &ascii, const QString &locale)
{
    // Screens ask for many figures in one locale: its symbols are read once.
    struct Symbols
    {
        QString locale;
        QString digits[10];
        QString point;
    };
    // One entry per thread, so no lock is needed. Asking for another locale replaces it, and a
    // locale ICU refuses leaves the earlier entry in place.
    thread_local std::optional<Symbols> cached;
    if (!cached || cached->locale != locale) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::DecimalFormatSymbols symbols(toLocale(locale), status);
        if (U_FAILURE(status))
            return std::nullopt;
        // Listed one by one in digit order, so that the index equals the digit's value.
        static constexpr icu::DecimalFormatSymbols::ENumberFormatSymbol digitSymbols[] = {
            icu::DecimalFormatSymbols::kZeroDigitSymbol,  icu::DecimalFormatSymbols::kOneDigitSymbol,
            icu::DecimalFormatSymbols::kTwoDigitSymbol,   icu::DecimalFormatSymbols::kThreeDigitSymbol,
            icu::DecimalFormatSymbols::kFourDigitSymbol,  icu::DecimalFormatSymbols::kFiveDigitSymbol,
            icu::DecimalFormatSymbols::kSixDigitSymbol,   icu::DecimalFormatSymbols::kSevenDigitSymbol,
            icu::DecimalFormatSymbols::kEightDigitSymbol, icu::DecimalFormatSymbols::kNineDigitSymbol};
        Symbols read{locale, {}, fromIcu(symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol))};
        for (int i = 0; i < 10; ++i)
            read.digits[i] = fromIcu(symbols.getConstSymbol(digitSymbols[i]));
        cached = std::move(read);
    }
    QString out;
    out.reserve(ascii.size());
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        const QChar c = ascii.at(i);
        // Only a point with a digit on both sides is a decimal separator: in "1.5 kg." the first
        // point is replaced and the last one stays, as does the point of ".5".
        const bool pointBetweenDigits = c == u'.' && i > 0 && i + 1 < ascii.size() && ascii.at(i - 1).isDigit()
                                        && ascii.at(i + 1).isDigit();
        if (c >= u'0' && c <= u'9')
            out += cached->digits[c.unicode() - u'0'];
        else if (pointBetweenDigits)
            out += cached->point;
        else
            out += c;
    }
    return out;
}

std::optional<QString> localCurrencySymbol(const QString &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Room for a three-letter currency code and its terminating null.
    UChar code[4] = {};
    // Copied into a string because getName() points into the temporary locale, which is gone after
    // this statement.
    const std::string name = toLocale(locale).getName();
    const int32_t length = ucurr_forLocale(name.c_str(), code, 4, &status);
    if (U_FAILURE(status) || length != 3)
        return std::nullopt;
    UBool isChoiceFormat = false;
    int32_t symbolLength = 0;
    const UChar *symbol =
        ucurr_getName(code, name.c_str(), UCURR_NARROW_SYMBOL_NAME, &isChoiceFormat, &symbolLength, &status);
    if (U_FAILURE(status) || !symbol || symbolLength == 0)
        return std::nullopt;
    // The symbol's memory belongs to ICU, so the text is copied and nothing is freed.
    return QString(reinterpret_cast<const QChar *>(symbol), symbolLength);
}

std::optional<QString> countryDisplayName(const QString &isoCode, const QString &language)
{
    if (isoCode.size() != 2 || language.isEmpty())
        return std::nullopt;
    // A locale with a country but no language, in upper case so that "sa" and "SA" give the same
    // answer.
    const icu::Locale country("", isoCode.toUpper().toLatin1().constData());
    const icu::Locale reader(language.toLatin1().constData());
    icu::UnicodeString name;
    country.getDisplayCountry(reader, name);
    // ICU answers the code itself for a country it has no name of.
    if (name.isEmpty() || name == icu::UnicodeString(isoCode.toUpper().toLatin1().constData()))
        return std::nullopt;
    return QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
}

std::optional<qint64> offsetAt(const icu::TimeZone &zone, qint64 msecsSinceEpoch)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t dst = 0;
    // The false argument says that the instant is UTC, not local wall time. The standard offset
    // and the daylight saving come separately: one hour of each gives 3,600,000 + 3,600,000 =
    // 7,200,000.
    zone.getOffset(static_cast<UDate>(msecsSinceEpoch), false, raw, dst, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return static_cast<qint64>(raw) + dst;
}

// The symbols are built and dropped; only the status counts. ICU's warnings are a success here, so
// a locale served from fallback data gives true, unlike in isKnownLocale().
bool loadDateSymbols(const QString &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(toLocale(locale), status);
    return U_SUCCESS(status);
}

} // namespace orvek::icu_formatting
