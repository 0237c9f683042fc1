#include "core/utils/icu_formatting.h"

#include <QTimeZone>

#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/fpositer.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ucurr.h>
#include <unicode/ures.h>
#include <unicode/unistr.h>

namespace orvek::icu_formatting {

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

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
    const icu::Locale icuLocale = toLocale(locale);
    if (icuLocale.isBogus() || QLatin1String(icuLocale.getLanguage()).isEmpty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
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
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return nullptr;
    return zone;
}

std::unique_ptr<icu::TimeZone> utcZone()
{
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::getGMT()->clone());
}

bool isUtc(const icu::TimeZone &zone)
{
    icu::UnicodeString id;
    zone.getID(id);
    const QString name = fromIcu(id);
    return name == QLatin1String("UTC") || name == QLatin1String("Etc/UTC")
           || name == QLatin1String("GMT") || name == QLatin1String("Etc/GMT");
}

namespace detail {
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

InstantFormatter::~InstantFormatter() = default;

std::unique_ptr<InstantFormatter> InstantFormatter::create(const QString &pattern, const QString &locale,
                                                           const icu::TimeZone &zone, QString *error)
{
    UErrorCode status = U_ZERO_ERROR;
    // Stored patterns ("dd/MM/yyyy") mean Gregorian dates, also where ICU's default
    // calendar for the locale is another one (ar_SA: Islamic).
    icu::Locale gregorian = toLocale(locale);
    gregorian.setKeywordValue("calendar", "gregorian", status);
    auto format = std::make_unique<detail::InstantFormat>(toIcu(pattern), gregorian, status);
    if (U_FAILURE(status)) {
        setError(error, QStringLiteral("pattern \"%1\" refused: %2").arg(pattern, u_errorName(status)));
        return nullptr;
    }
    format->format.setTimeZone(zone);
    std::unique_ptr<InstantFormatter> formatter(new InstantFormatter(std::move(format)));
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
    icu::FieldPositionIterator positions;
    format_->format.format(static_cast<UDate>(instant.toMSecsSinceEpoch()), out, &positions, status);
    if (U_FAILURE(status)) {
        setError(error, QStringLiteral("pattern \"%1\" refused: %2").arg(pattern_, u_errorName(status)));
        return std::nullopt;
    }
    return fromIcu(out);
}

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
    auto *symbols = new icu::DecimalFormatSymbols(toLocale(locale), status);
    if (U_FAILURE(status)) {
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
    thread_local std::optional<Symbols> cached;
    if (!cached || cached->locale != locale) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::DecimalFormatSymbols symbols(toLocale(locale), status);
        if (U_FAILURE(status))
            return std::nullopt;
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
    UChar code[4] = {};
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
    return QString(reinterpret_cast<const QChar *>(symbol), symbolLength);
}

std::optional<qint64> offsetAt(const icu::TimeZone &zone, qint64 msecsSinceEpoch)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t dst = 0;
    zone.getOffset(static_cast<UDate>(msecsSinceEpoch), false, raw, dst, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return static_cast<qint64>(raw) + dst;
}

bool loadDateSymbols(const QString &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(toLocale(locale), status);
    return U_SUCCESS(status);
}

} // namespace orvek::icu_formatting
