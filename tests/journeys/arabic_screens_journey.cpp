// A Saudi owner who reads Arabic: the sign-in screen, the bill list and the day's report
// read as Arabic, at both sizes; what is printed (an invoice number) reads as printed,
// and the report's page is laid out right to left, its columns too. The scale screen,
// the print templates and the restaurant till's header read as Arabic to the last word.
#include "journeys/shop_journey.h"

#include "devices/scale/data/scale_hardware.h"
#include "journeys/support/painted_texts.h"
#include "json/ordered_json.h"
#include "support/scripted_le_scanner.h"
#include "support/untranslated_texts.h"

#include <QDate>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QQuickWindow>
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

    // The texts on the window that a screen in Arabic must not show: a raw key, or
    // an English text of the tables.
    QString englishOnWindow()
    {
        static const QHash<QString, QString> faults = [] {
            QHash<QString, QString> texts = test::untranslatedTextsOf(QStringLiteral("ar"));
            // The owner's member name, as the backend opened the store with it: data, not a screen's text.
            texts.remove(QStringLiteral("Owner"));
            return texts;
        }();
        return test::untranslatedTextsShown(screen.window()->contentItem(), faults).join(QStringLiteral(" | "));
    }

    // The report of that template run for today, read off its drawn page.
    QStringList reportRunForToday(const char *templateKey)
    {
        screen.clickText(tr(templateKey), "templateList");
        screen.waitUntil([this] { return screen.route() == "/execute-report"; }, "the report screen");
        pickDay("endDateField", QDate::currentDate());
        screen.click("executeButton");
        screen.waitUntil([this] { return screen.shows("outputRow"); }, "the report's rows");
        QStringList shown;
        for (const PaintedText &text : shownReportPage())
            shown << text.text;
        return shown;
    }

    // A sale whose bill took a discount off its lines, and a refund, as another till of
    // the store stored them today.
    void storeADiscountedSaleAndARefund()
    {
        const std::string store = storeId();
        const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
        const auto bill = [&](const char *type, double total) {
            const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
            app->sql("INSERT INTO bills (id, store_id, grand_total, total_tax, created_at, metadata, transaction_type, "
                     "is_deleted) VALUES (?, ?, ?, 0, ?, '{}', ?, 0)",
                     {id, store, total, now, type});
            app->sql("INSERT INTO bill_line_items (id, bill_id, store_id, product_name, quantity, tax, total) "
                     "VALUES (?, ?, ?, 'Masala Tea', '1', 0, 30)",
                     {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), id, store});
        };
        bill("sale", 27.0);
        bill("refund", 30.0);
    }

    // Whether the page shows the text, whole or cut short at its end where its column is
    // narrow (an Arabic line is drawn a word at a time, in the order it is read).
    static bool showsCell(const QStringList &drawn, const QString &text)
    {
        const QString read = drawn.join(QString()).remove(QChar(0x200D)); // the joiner of a cut letter
        if (read.contains(text))
            return true;
        for (qsizetype kept = text.size() - 1; kept >= 4; --kept)
            if (read.contains(text.left(kept) + QChar(0x2026)))
                return true;
        return false;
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
    // The chosen days in the digits of the page's figures, as the rest of the screen.
    for (const char *field : {"startDateField", "endDateField"})
        EXPECT_TRUE(hasArabicIndicDigit(textOf(field)) && !textOf(field).contains(u'2')) << textOf(field).toStdString();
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

    // The product report's rows that are no product: the bill discounts and the refunds.
    storeADiscountedSaleAndARefund();
    screen.click("backButton");
    screen.waitUntil([this] { return screen.route() == "/reports"; }, "the report list");
    const QStringList products = reportRunForToday("report_sales_by_product");
    const std::string read = products.join(" | ").toStdString();
    EXPECT_TRUE(showsCell(products, tr("report_row_bill_discounts"))) << read;
    EXPECT_TRUE(showsCell(products, tr("report_row_refunds"))) << read;
    EXPECT_FALSE(products.join(QString()).contains(QStringLiteral("Refunds"))) << read;
    shootStill(QStringLiteral("arabic-report-products"));
}

TEST_P(ArabicScreensJourney, ReadsTheScaleTheTemplatesAndTheRestaurantTillInArabic)
{
    screen.click("createStoreButton");
    signUpFromAccountSetup(riyadhStore);
    screen.waitUntil([this] { return screen.route() == "/login"; }, "the sign-in screen");
    stockOneProduct();
    signIn(riyadhStore.pin);
    goToMenu();

    // The scale's screen: its title, its search, a scale heard nearby with its signal,
    // and what to do about scales it cannot find.
    test::ScriptedLeScanner *scanner = nullptr;
    ScaleHardware::instance().setScannerFactory([&scanner] {
        auto made = std::make_unique<test::ScriptedLeScanner>();
        scanner = made.get();
        return made;
    });
    openFromMenu("devices_cat", "Weighing Scale");
    screen.waitUntil([&] { return screen.route() == "/devices" && scanner && scanner->scanning; }, "the scale screen's scan");
    scanner->hear(QStringLiteral("C4:7F:51:0A:22:9B"), QStringLiteral("Kitchen Scale"), -61);
    screen.waitUntil([this] { return screen.shows("signalStrength") && screen.standsStill(); }, "the scale heard");
    EXPECT_EQ(textOf("devicesTitle"), tr("scale_devices_title"));
    EXPECT_EQ(textOf("otherScalesNote"), tr("scale_other_scales_note"));
    const QString signal = withoutIsolates(textOf("signalStrength"));
    EXPECT_TRUE(hasArabicIndicDigit(signal)) << signal.toStdString();
    EXPECT_EQ(englishOnWindow(), QString());
    shootStill(QStringLiteral("arabic-scale"));
    screen.click("devicesBackButton");
    ScaleHardware::instance().setScannerFactory({});

    // The print templates: named in Arabic, each at the start of its line as Arabic reads.
    openFromMenu("settings_cat", "Print Templates");
    screen.waitUntil([this] { return screen.shows("liveList") && screen.standsStill(); }, "the template list");
    const QStringList titles = textsOf("templateTitle");
    EXPECT_TRUE(titles.contains(tr("template_name_bill"))) << titles.join(" | ").toStdString();
    EXPECT_TRUE(titles.contains(tr("template_name_kot"))) << titles.join(" | ").toStdString();
    EXPECT_FALSE(titles.contains(QStringLiteral("Kitchen order ticket"))) << titles.join(" | ").toStdString();
    QQuickItem *firstTitle = screen.control("templateTitle");
    const QRectF titleBox = firstTitle->mapRectToScene(QRectF(0, 0, firstTitle->width(), firstTitle->height()));
    const qreal textWidth = firstTitle->property("contentWidth").toReal();
    EXPECT_GT(titleBox.right() - textWidth, titleBox.left() + 1) << "the name stands at the right of its line";
    EXPECT_EQ(englishOnWindow(), QString());
    shootStill(QStringLiteral("arabic-templates"));

    // The editor's condition block: "if", "when:" and "then:" in Arabic.
    screen.clickText(tr("template_name_bill"), "liveList");
    screen.waitUntil([this] { return screen.shows("createPrintTemplateView"); }, "the template editor");
    screen.scrollUntil("blockList", [this] { return textsOf("tileHeadline").contains(tr("template_tile_if")); },
                       "a condition block");
    const QString lines = textsOf("tileLine").join(QStringLiteral(" | "));
    EXPECT_TRUE(lines.contains(tr("template_tile_when").section(QStringLiteral("@"), 0, 0))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("when: "))) << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("then: "))) << lines.toStdString();
    shootStill(QStringLiteral("arabic-template-editor"));
    screen.click("backButton");
    screen.waitUntil([this] { return screen.route() == "/print-templates"; }, "the template list again");
    screen.click("backButton");

    // The restaurant till: its order number and its figures whole on the header.
    layOutTables({"T1"});
    restaurantModeOn();
    goToSales();
    screen.click("restaurantButton");
    screen.waitUntil([this] { return screen.shows("tableTile_T1") && screen.standsStill(); }, "the table board");
    EXPECT_EQ(englishOnWindow(), QString());
    shootStill(QStringLiteral("arabic-table-board"));
    screen.click("tableTile_T1");
    screen.waitUntil([this] { return screen.shows("orderTitle") && !textOf("orderTitle").endsWith(u'#'); }, "the table's order");
    tapProduct(QStringLiteral("Masala Tea"));
    screen.waitUntil([this] { return screen.standsStill(); }, "the till standing still");
    QQuickItem *title = screen.control("orderTitle");
    EXPECT_FALSE(title->property("truncated").toBool()) << textOf("orderTitle").toStdString();
    // The amount due whole on the window, its first figure not cut at the left edge.
    QQuickItem *due = screen.control("amountDue");
    const qreal drawnWidth = due->property("contentWidth").toReal();
    const QRectF dueBox = due->mapRectToScene(QRectF(0, 0, due->width(), due->height()));
    EXPECT_LE(drawnWidth, due->width() + 0.5) << textOf("amountDue").toStdString();
    EXPECT_GE(dueBox.left(), 0.0);
    EXPECT_LE(dueBox.right(), screen.window()->width());
    EXPECT_TRUE(textOf("orderTitle").startsWith(tr("order"))) << textOf("orderTitle").toStdString();
    EXPECT_EQ(englishOnWindow(), QString());
    shootStill(QStringLiteral("arabic-restaurant-till"));
}

INSTANTIATE_JOURNEY_IN_ARABIC(ArabicScreensJourney);

} // namespace
} // namespace orvek::journey
