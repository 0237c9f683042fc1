// A Saudi owner who reads Arabic: the sign-in screen, the bill list and the day's report
// read as Arabic, at both sizes; what is printed (an invoice number) reads as printed,
// and the report's page is laid out right to left, its columns too.
#include "journeys/shop_journey.h"

#include "journeys/support/painted_texts.h"
#include "json/ordered_json.h"

#include <QDate>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QUuid>

#include <algorithm>

namespace orvek::journey {
namespace {

class ArabicScreensJourney : public ShopJourney
{
protected:
    static constexpr NewStore riyadhStore{"9876543213", "+919876543213", "135791", "Riyadh Mart", "Saudi Arabia",
                                          "Ar Riyad"};

    void stockOneProduct()
    {
        const std::string store = storeId();
        const std::string category = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        app->sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Daily')", {category, store});
        app->sql("INSERT INTO products (id, store_id, category_id, name, price, barcode) VALUES (?, ?, ?, 'Masala Tea', 30, '101')",
                 {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), store, category});
    }

    QList<PaintedText> shownReportPage()
    {
        auto *page = qobject_cast<QQuickPaintedItem *>(screen.control("previewPage"));
        if (!page)
            throw StepFailed("the report's page is not a drawn page");
        return paintedTexts(page);
    }

    static const PaintedText *painted(const QList<PaintedText> &texts, const QString &text)
    {
        const auto found = std::find_if(texts.cbegin(), texts.cend(), [&](const PaintedText &t) { return t.text == text; });
        return found == texts.cend() ? nullptr : &*found;
    }

    // A picture once the page has stopped moving (a page sliding in, a toast).
    void shootStill(const QString &what)
    {
        screen.waitUntil([this] { return screen.standsStill(); }, "the window to stand still");
        shoot(what);
    }

    static bool hasArabicIndicDigit(const QString &text)
    {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x0660 && c.unicode() <= 0x0669; });
    }
};

TEST_P(ArabicScreensJourney, ReadsTheSignInTheBillsAndTheReportInArabic)
{
    screen.click("createStoreButton");
    signUpFromAccountSetup(riyadhStore);
    screen.waitUntil([this] { return screen.route() == "/login"; }, "the sign-in screen");
    shootStill(QStringLiteral("arabic-sign-in"));
    stockOneProduct();
    signIn(riyadhStore.pin);
    screen.waitUntil([this] { return !textOf("orderTitle").endsWith(u'#'); }, "the order's number");
    sellForCash("Masala Tea");
    shootStill(QStringLiteral("arabic-sales"));

    // The bill list: the number as the receipt prints it.
    const auto bills = app->sql("SELECT invoice_number FROM bills");
    ASSERT_EQ(bills.size(), 1u);
    const QString invoice = QString::fromStdString(bills[0]["invoice_number"].get<std::string>());
    goToMenu();
    shootStill(QStringLiteral("arabic-menu"));
    openFromMenu("sales_cat", "Bills");
    screen.waitUntil([this] { return screen.route() == "/bills" && screen.shows("billTitle"); }, "the bill list");
    const QString title = withoutIsolates(textOf("billTitle"));
    EXPECT_TRUE(title.endsWith(QStringLiteral("#") + invoice)) << title.toStdString();
    EXPECT_FALSE(hasArabicIndicDigit(title)) << title.toStdString();
    EXPECT_TRUE(title.startsWith(tr("bill"))) << title.toStdString();
    shootStill(QStringLiteral("arabic-bills"));
    screen.click("backButton");

    // The day's report: its title, heads and totals in Arabic, the first column at the right.
    openFromMenu("reports_cat", "Reports");
    screen.clickText(tr("report_daily_sales_summary"), "templateList");
    screen.waitUntil([this] { return screen.route() == "/execute-report"; }, "the report screen");
    pickDay("endDateField", QDate::currentDate());
    screen.click("executeButton");
    screen.waitUntil([this] { return screen.shows("outputRow"); }, "the report's rows");
    const QList<PaintedText> page = shownReportPage();
    QStringList shown;
    for (const PaintedText &text : page)
        shown << text.text;
    const std::string drawn = shown.join(" | ").toStdString();
    // An Arabic line is drawn a word at a time, in the order it is read.
    EXPECT_TRUE(shown.join(QString()).contains(tr("report_daily_sales_summary"))) << drawn;
    EXPECT_TRUE(shown.join(QString()).contains(tr("report_column_total"))) << drawn;
    EXPECT_FALSE(std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
        return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    })) << "figures and dates in one kind of digit: " << drawn;
    const PaintedText *date = painted(page, tr("report_column_date"));
    const PaintedText *total = painted(page, tr("report_column_total"));
    ASSERT_NE(date, nullptr) << drawn;
    ASSERT_NE(total, nullptr) << drawn;
    EXPECT_GT(date->box.center().x(), total->box.center().x()) << "the first column stands at the right: " << drawn;
    shootStill(QStringLiteral("arabic-report"));
}

INSTANTIATE_JOURNEY_IN_ARABIC(ArabicScreensJourney);

} // namespace
} // namespace orvek::journey
