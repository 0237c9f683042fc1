#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "localisation_fixture.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <qcoro/qcorotask.h>

namespace orvek::test {
namespace {

QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// The screens' language for one case; English again afterwards, as the app starts.
class ScreenLanguage
{
public:
    explicit ScreenLanguage(const QString &language) { AppTranslations::instance().setLanguage(language); }
    ~ScreenLanguage() { AppTranslations::instance().setLanguage(QStringLiteral("en")); }
};

// The language of a locale, the screens' language where a case is about the store's
// own patterns and names.
QString languageOf(const char *locale)
{
    return QString::fromLatin1(locale).section(QLatin1Char('_'), 0, 0).toLower();
}

// Sunday 8 March 2026: New York moves from EST (-05:00) to EDT (-04:00) at 07:00 UTC.
constexpr auto beforeDst = "2026-03-08T06:30:00Z";
constexpr auto afterDst = "2026-03-08T07:30:00Z";

TEST(StoreFormattingWithoutSettings, UsesUtcEnglishAndDefaultPatterns)
{
    ControllerRegistry::instance().clear();
    EXPECT_EQ(formatStoreDateTime(utc(beforeDst)), "8 Mar 2026, 06:30 AM");
    EXPECT_EQ(formatStoreDate(utc(beforeDst)), "8 Mar 2026");
    EXPECT_EQ(formatCurrency(1234567.5), "1,234,567.50");
    EXPECT_EQ(formatCurrency(-5), "-5.00");
    EXPECT_EQ(getCurrencySymbol(), "$");
    EXPECT_TRUE(storeNowIso().endsWith('Z'));
}

using StoreDates = RegisteredLocalisation;

TEST_F(StoreDates, FollowTheStoreZoneAcrossADaylightSavingChange)
{
    useSettings("en_US", "America/New_York");
    controller->setDatetimeFormat("yyyy-MM-dd HH:mm");
    EXPECT_EQ(formatStoreDateTime(utc(beforeDst)), "2026-03-08 01:30");
    EXPECT_EQ(formatStoreDateTime(utc(afterDst)), "2026-03-08 03:30");
    // A local time is converted to the store's zone, whatever zone it was made in.
    EXPECT_EQ(formatStoreDateTime(utc(afterDst).toOffsetFromUtc(19800)), "2026-03-08 03:30");

    const qint64 before = utc(beforeDst).toMSecsSinceEpoch() * 1000;
    const qint64 after = utc(afterDst).toMSecsSinceEpoch() * 1000;
    EXPECT_EQ(storeIsoAt(before), "2026-03-08T01:30:00.000-0500");
    EXPECT_EQ(storeIsoAt(after + 250), "2026-03-08T03:30:00.000250-0400");
}

// The greeting's hour is the store's, like every time the screen shows.
TEST_F(StoreDates, TheHourIsTheStoresHour)
{
    struct Case
    {
        const char *zone;
        const char *instant;
        int hour;
    };
    const Case cases[] = {
        {"Asia/Kolkata", "2026-03-08T06:29:00Z", 11},
        {"Asia/Kolkata", "2026-03-08T06:30:00Z", 12},
        {"America/New_York", beforeDst, 1},
        {"America/New_York", afterDst, 3},
        {"", "2026-03-08T16:59:00Z", 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.instant);
        useSettings("en_US", c.zone);
        EXPECT_EQ(storeHourAt(utc(c.instant)), c.hour);
    }
}

TEST_F(StoreDates, IsoTextCarriesHalfHourOffsetsAndUtc)
{
    const qint64 instant = utc(beforeDst).toMSecsSinceEpoch() * 1000 + 123000;
    useSettings("en_IN", "Asia/Kolkata");
    EXPECT_EQ(storeIsoAt(instant), "2026-03-08T12:00:00.123+0530");
    useSettings("en_IN", "Mars/Olympus_Mons"); // unknown: UTC
    EXPECT_EQ(storeIsoAt(instant), "2026-03-08T06:30:00.123Z");
    useSettings("en_US", "America/Los_Angeles");
    EXPECT_TRUE(storeNowIso().contains(QRegularExpression("-0[78]00$")));
}

TEST_F(StoreDates, PatternsAndFallbacks)
{
    struct Case
    {
        const char *locale, *zone, *datetimePattern, *datePattern, *expectedDateTime, *expectedDate;
    };
    const Case cases[] = {
        {"en_IN", "Asia/Kolkata", "", "", "8 Mar 2026, 12:00 pm", "8 Mar 2026"},
        {"en_GB", "Europe/London", "dd/MM/yyyy HH:mm", " dd-MM-yyyy ", "08/03/2026 06:30", " 08-03-2026 "},
        // ICU has no data for the locale: the default locale's names.
        {"xx_YY", "UTC", "MMM d, yyyy hh:mm a", "MMM d, yyyy", "Mar 8, 2026 06:30 AM", "Mar 8, 2026"},
        // Patterns ICU refuses: the default patterns instead of no text.
        {"en_US", "UTC", "yyyy-MM-dd J", "jjjj", "8 Mar 2026, 06:30 AM", "8 Mar 2026"},
        // An unknown zone: UTC.
        {"en_US", "Nowhere/Special", "HH:mm", "d MMM", "06:30", "8 Mar"},
        // Gregorian, though ICU's own default calendar for ar_SA is the Islamic one.
        {"ar_SA", "Asia/Riyadh", "HH:mm", "yyyy", "٠٩:٣٠", "٢٠٢٦"},
        {"hi_IN", "Asia/Kolkata", "d MMMM", "yyyy", "8 मार्च", "2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale + std::string(" ") + c.zone);
        const ScreenLanguage screens(languageOf(c.locale));
        useSettings(c.locale, c.zone);
        controller->setDatetimeFormat(c.datetimePattern);
        controller->setDateFormat(c.datePattern);
        EXPECT_EQ(formatStoreDateTime(utc(beforeDst)), c.expectedDateTime);
        EXPECT_EQ(formatStoreDate(utc(beforeDst)), c.expectedDate);
    }
}

using StoreMoney = RegisteredLocalisation;

TEST_F(StoreMoney, FormatsInTheStoreLocaleAndPattern)
{
    struct Case
    {
        const char *locale, *pattern;
        double amount;
        const char *expected;
    };
    const Case cases[] = {
        {"en_US", "#,##0.00", 1234567.5, "1,234,567.50"},
        {"en_US", "#,##0.00", -42.125, "-42.13"}, // half away from zero, as written in decimal
        {"en_IN", "#,##,##0.00", 1234567.5, "12,34,567.50"},
        {"en_IN", "#,##,##0.00", -100000, "-1,00,000.00"},
        {"hi_IN", "#,##,##0.00", 98765.4, "98,765.40"},
        {"ar_SA", "#,##0.00", 1234.5, "١٬٢٣٤٫٥٠"},
        {"de_DE", "#,##0.00", 1234.5, "1.234,50"},
        {"en_US", "#,##0.00;(#,##0.00)", -7, "(7.00)"},
        {"en_US", "", 1234.5, "1,234.50"},                // no stored pattern: the default
        {"xx_YY", "#,##0.000", 1234567.5, "1,234,567.50"}, // unknown locale: default in en_IN
        {"en_US", "#,##0.00.00", 1234567.5, "1,234,567.50"}, // refused pattern: default in en_IN
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.pattern);
        const ScreenLanguage screens(languageOf(c.locale));
        useSettings(c.locale, "");
        controller->setCurrencyFormat(c.pattern);
        EXPECT_EQ(formatCurrency(c.amount), c.expected);
    }
}

// The screens' language names the months and writes the digits; the store's region
// keeps its separators and its zone keeps the hour. No Arabic digits in English
// screens, no English months in Arabic ones.
TEST_F(StoreDates, DatesAndAmountsAreInTheScreensLanguage)
{
    struct Case
    {
        const char *language, *locale, *zone, *moneyPattern;
        const char *expectedDate, *expectedMoney;
    };
    const Case cases[] = {
        {"en", "ar_SA", "Asia/Riyadh", "#,##0.00", "8 March 2026 09:30", "1,234.50"},
        {"ar", "ar_SA", "Asia/Riyadh", "#,##0.00", "٨ مارس ٢٠٢٦ ٠٩:٣٠", "١٬٢٣٤٫٥٠"},
        {"ar", "en_IN", "Asia/Kolkata", "#,##,##0.00", "٨ مارس ٢٠٢٦ ١٢:٠٠", "١٬٢٣٤٫٥٠"},
        {"hi", "en_IN", "Asia/Kolkata", "#,##,##0.00", "8 मार्च 2026 12:00", "1,234.50"},
        {"en", "de_DE", "Europe/Berlin", "#,##0.00", "8 March 2026 07:30", "1.234,50"},
        {"en", "xx_YY", "UTC", "#,##0.00", "8 March 2026 06:30", "1,234.50"}, // unknown: its own fallback
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " screens, " + c.locale);
        const ScreenLanguage screens(QString::fromLatin1(c.language));
        useSettings(c.locale, c.zone);
        controller->setDatetimeFormat("d MMMM yyyy HH:mm");
        controller->setCurrencyFormat(c.moneyPattern);
        EXPECT_EQ(formatStoreDateTime(utc(beforeDst)), QString::fromUtf8(c.expectedDate));
        EXPECT_EQ(formatCurrency(1234.5), QString::fromUtf8(c.expectedMoney));
    }
}

// What staff type or a screen showed is read back in the screens' digits as well as
// in ASCII ones: an Arabic payment field shows "١٢٫٥٠" and takes "12.5" alike.
TEST_F(StoreMoney, FiguresAreReadInEitherDigits)
{
    struct Case
    {
        const char *language, *locale, *typed;
        std::optional<double> read;
    };
    const Case cases[] = {
        {"ar", "ar_SA", "١٢٫٥٠", 12.5},
        {"ar", "ar_SA", "12.50", 12.5},
        {"ar", "ar_SA", "١٢", 12.0},
        {"en", "en_IN", "1,234.50", 1234.5},
        {"en", "en_US", " 7 ", 7.0},
        {"en", "en_US", "abc", std::nullopt},
        {"ar", "ar_SA", "", std::nullopt},
        {"ar", "ar_SA", "inf", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.locale + " " + c.typed);
        const ScreenLanguage screens(QString::fromLatin1(c.language));
        useSettings(c.locale, "");
        EXPECT_EQ(readShownFigure(QString::fromUtf8(c.typed)), c.read);
    }
    // What the screen wrote, it reads.
    const ScreenLanguage screens(QStringLiteral("ar"));
    useSettings(QStringLiteral("ar_SA"), QString());
    EXPECT_EQ(readShownFigure(shownFigure(QStringLiteral("1234.75"))), 1234.75);
}

TEST_F(StoreMoney, SymbolComesFromTheFirstSourceThatHasOne)
{
    struct Case
    {
        const char *why, *locale, *zone, *code, *symbol, *expected;
    };
    const Case cases[] = {
        {"stored symbol", "en_US", "", "USD", "Rs", "Rs"},
        {"country of the code", "en_US", "", "EUR", "", "€"},
        {"country of the locale's language", "ja_XX", "", "ZZZ", "", "￥"},
        {"hyphen and case do not matter", "JA-jp", "", "ZZZ", "", "￥"},
        {"country of the time zone", "xx_YY", "Asia/Kolkata", "ZZZ", "", "₹"},
        {"the code itself", "xx_YY", "", "ZZZ", "", "ZZZ"},
        {"the locale's own currency", "cy_GB", "", "", "", "£"},
        {"last resort", "xx", "", "", "", "₹"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        useSettings(c.locale, c.zone, c.code, c.symbol);
        EXPECT_EQ(getCurrencySymbol(), c.expected);
    }
}

TEST_F(StoreDates, AFormatterForManyValuesWritesWhatTheSingleCallsWrite)
{
    useSettings("en_US", "America/New_York");
    controller->setDatetimeFormat("yyyy-MM-dd HH:mm");
    const StoreDateFormatter formats;
    EXPECT_EQ(formats.dateTime(utc(beforeDst)), formatStoreDateTime(utc(beforeDst)));
    EXPECT_EQ(formats.dateTime(utc(afterDst)), "2026-03-08 03:30");
    EXPECT_EQ(formats.date(utc(afterDst)), formatStoreDate(utc(afterDst)));

    // A calendar day stays that day in any store zone; the instant of its midnight
    // on this machine would fall on the day before, west of it.
    struct Case
    {
        const char *zone;
        const char *day;
    };
    const Case cases[] = {{"America/Los_Angeles", "5 Mar 2026"}, {"Pacific/Kiritimati", "5 Mar 2026"},
                          {"Pacific/Pago_Pago", "5 Mar 2026"}, {"Mars/Olympus_Mons", "5 Mar 2026"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        useSettings("en_US", c.zone);
        EXPECT_EQ(StoreDateFormatter().day(QDate(2026, 3, 5)), c.day);
    }
}

// The texts of many instants put together from each day's and each time of day's
// fields are the texts formatted one by one: across midnights, daylight-saving
// changes (Lord Howe moves by half an hour), the day Samoa skipped, instants before
// 1970, times visited again out of order, and patterns with seconds, noon, quoted
// literals, milliseconds or a zone.
TEST_F(StoreDates, TextsOfManyInstantsAreTheTextsOfEachOne)
{
    struct Case
    {
        const char *language, *locale, *zone, *pattern;
    };
    const Case cases[] = {
        {"en", "en_US", "America/New_York", ""},
        {"ar", "ar_SA", "Asia/Riyadh", "d MMMM yyyy h:mm:ss a"},
        {"en", "en_IN", "Asia/Kolkata", "EEEE d/M/yy HH:mm"},
        {"en", "en_AU", "Australia/Lord_Howe", "d MMM yyyy HH:mm"},
        {"en", "en_US", "Pacific/Apia", "EEE d MMM yyyy, hh:mm a"},
        {"en", "en_US", "America/Los_Angeles", "h:mm b 'on' d MMM, 'week' w"},
        {"en", "en_GB", "Europe/London", "hh 'o''clock' a, dd/MM/yyyy"},
        {"en", "en_GB", "Europe/London", "yyyy-MM-dd'T'HH:mm:ss.SSS"},
        {"en", "en_US", "America/Chicago", "d MMM yyyy HH:mm zzzz"},
        {"en", "en_US", "UTC", "HHmm"},
    };
    // Around each anchor every 7 minutes and a second; a year a day and 17 minutes apart.
    std::vector<qint64> instants;
    for (const char *anchor : {"2026-03-08T07:00:00Z", "2026-11-01T06:00:00Z", "2026-03-29T01:00:00Z",
                               "2026-04-04T15:00:00Z", "2026-10-03T15:30:00Z", "2011-12-30T10:00:00Z",
                               "1970-01-01T00:00:00Z", "2026-03-04T21:00:00Z"}) {
        const qint64 at = utc(anchor).toMSecsSinceEpoch();
        for (qint64 step = -50; step <= 50; ++step)
            instants.push_back(at + step * 421'000 + (step % 3) * 250);
    }
    for (qint64 day = 0; day < 365; ++day)
        instants.push_back(utc("2026-01-01T00:00:00Z").toMSecsSinceEpoch() + day * (86'400'000 + 1'020'000));
    instants.insert(instants.end(), instants.rbegin(), instants.rend());

    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone + " " + c.pattern);
        const ScreenLanguage screens(QString::fromLatin1(c.language));
        useSettings(c.locale, c.zone);
        controller->setDatetimeFormat(c.pattern);
        const StoreDateFormatter formats;
        StoreDateTimeTexts texts(formats);
        int differing = 0;
        for (const qint64 instant : instants) {
            const QByteArray one = formats.dateTime(QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc())).toUtf8();
            const std::string_view many = texts.utf8(instant);
            if (many != std::string_view(one.constData(), std::size_t(one.size())) && ++differing <= 3)
                ADD_FAILURE() << instant << ": " << std::string(many) << " instead of " << one.toStdString();
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(DateFormattingInitialisation, RecordsEachLocaleOnceAndNeverFails)
{
    ControllerRegistry::instance().clear();
    QCoro::waitFor(ensureDateFormattingInitialized("ar_SA"));
    QCoro::waitFor(ensureDateFormattingInitialized("ar_SA"));
    EXPECT_TRUE(initializedDateLocales().contains("ar_SA"));
    QCoro::waitFor(ensureDateFormattingInitialized(QString())); // the current locale
    EXPECT_TRUE(initializedDateLocales().contains("en_US"));
    QCoro::waitFor(ensureDateFormattingInitialized("qq_ZZ"));
    EXPECT_FALSE(initializedDateLocales().contains("qq_ZZ"));
}

} // namespace
} // namespace orvek::test
