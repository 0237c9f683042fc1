// A report's stored name is English: the screens show the name its key has in the
// tables, in the screens' language, and only otherwise the stored one.
#include "core/translations/app_translations.h"
#include "reports/models/report_template_model.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Checks the order in which a name is found: the table's name for the key, then the stored name,
// then the fallback the caller passes in.
TEST(ReportTemplateName, ByTheTemplatesKey)
{
    struct Case
    {
        const char *what, *language;
        std::optional<QString> key, name;
        const char *shown;
    };
    // "stock_moves" is not in the tables, so its stored name shows even in Arabic; without a
    // stored name the same key falls through to "Report". The renamed sales log shows that a known
    // key wins over what is stored.
    const Case cases[] = {
        {"a known report in English", "en", QStringLiteral("daily_sales_summary"), QStringLiteral("Daily Sales Summary"),
         "Daily Sales Summary"},
        {"a known report in Arabic", "ar", QStringLiteral("daily_sales_summary"), QStringLiteral("Daily Sales Summary"),
         "ملخص المبيعات اليومية"},
        {"renamed in the store: still its key's name", "ar", QStringLiteral("sales_log"), QStringLiteral("Log"),
         "سجل المبيعات"},
        {"a report the tables do not know", "ar", QStringLiteral("stock_moves"), QStringLiteral("Stock Moves"),
         "Stock Moves"},
        {"neither key nor name", "ar", std::nullopt, std::nullopt, "تقرير"},
        {"a key only", "en", QStringLiteral("stock_moves"), std::nullopt, "Report"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The language must be set before shownName runs, and before trKey makes the fallback,
        // because both texts depend on the language in force at that moment.
        AppTranslations::instance().setLanguage(QString::fromLatin1(c.language));
        ReportTemplateModel model;
        model.key = c.key;
        model.name = c.name;
        EXPECT_EQ(model.shownName(trKey("report")), QString::fromUtf8(c.shown));
    }
    // The language belongs to a shared instance and outlives the test, so it goes back to English
    // for the tests that follow.
    AppTranslations::instance().setLanguage(QStringLiteral("en"));
}

} // namespace
