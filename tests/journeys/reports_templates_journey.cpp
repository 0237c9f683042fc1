// The owner's evening: a report over the day's sales, read on the screen and exported to
// a file the app says it saved, where the owner finds it; and the receipt's footer
// changed in the template editor, published, and on the next customer's receipt.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"
#include "journeys/support/painted_texts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <algorithm>
#include <cmath>

namespace orvek::journey {
namespace {

class OwnerEveningJourney : public ShopJourneyWithPrinter
{
protected:
    // The first page of the report as it is drawn on the window: its lines of text.
    QList<QList<PaintedText>> shownReportPage()
    {
        auto *page = qobject_cast<QQuickPaintedItem *>(screen.control("previewPage"));
        if (!page)
            throw StepFailed("the report's page is not a drawn page");
        return paintedLines(paintedTexts(page));
    }

    // What the page shows in the first row under the table's heads, by head: each cell
    // stands in the column whose head is level with it.
    static QHash<QString, QString> firstRowByHead(const QList<QList<PaintedText>> &lines, const QString &oneHead)
    {
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const auto &heads = lines[i];
            if (std::none_of(heads.cbegin(), heads.cend(), [&](const PaintedText &t) { return t.text == oneHead; }))
                continue;
            QHash<QString, QString> row;
            for (const PaintedText &cell : lines[i + 1]) {
                const qreal middle = cell.box.center().x();
                const auto nearest = std::min_element(heads.cbegin(), heads.cend(), [middle](const auto &a, const auto &b) {
                    return std::abs(a.box.center().x() - middle) < std::abs(b.box.center().x() - middle);
                });
                row[nearest->text] += cell.text;
            }
            return row;
        }
        throw StepFailed(("the page shows no head " + oneHead).toStdString());
    }

    // The shown text that contains this, whole.
    QString shownTextWith(const QString &part)
    {
        screen.waitForText(part, true);
        for (const QString &text : screen.shownTexts())
            if (text.contains(part))
                return text;
        throw StepFailed(("nothing shows " + part).toStdString());
    }

    // The tile of the block list that shows this text, once the list has scrolled to it.
    QQuickItem *blockTileShowing(const QString &text)
    {
        QQuickItem *tile = nullptr;
        const auto find = [&] {
            tile = nullptr;
            QQuickItem *list = screen.control("blockList");
            const auto rows = list->property("contentItem").value<QQuickItem *>()->childItems();
            for (QQuickItem *row : rows) {
                const std::function<bool(QQuickItem *)> holds = [&](QQuickItem *item) {
                    if (item->property("text").toString().contains(text))
                        return true;
                    const auto children = item->childItems();
                    return std::any_of(children.cbegin(), children.cend(), holds);
                };
                if (row->isVisible() && holds(row))
                    tile = row;
            }
            return tile != nullptr;
        };
        screen.scrollUntil("blockList", find, QStringLiteral("a block showing ") + text);
        return tile;
    }

    static QQuickItem *childNamed(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = childNamed(child, name))
                return found;
        return nullptr;
    }
};

TEST_P(OwnerEveningJourney, RunsAndExportsTheDaysReport)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    goToMenu();
    goToSales();
    sellForCash("Masala Tea");
    sellForCash("Butter Bun");
    const auto sold = app->sql("SELECT count(*) AS n, sum(grand_total) AS total FROM bills");
    ASSERT_EQ(sold[0]["n"], 2);
    ASSERT_EQ(sold[0]["total"].get<double>(), 42.5);

    goToMenu();
    openFromMenu("reports_cat", "Reports");
    screen.clickText("Daily Sales Summary", "templateList");
    screen.waitUntil([this] { return screen.route() == "/execute-report"; }, "the report screen");
    // The report opens on yesterday; the owner takes it up to today.
    pickDay("endDateField", QDate::currentDate());
    screen.click("executeButton");
    screen.waitUntil([this] { return screen.shows("outputRow"); }, "the report's rows");

    // Read off the page as it is drawn, elided cells and all.
    const QList<QList<PaintedText>> page = shownReportPage();
    QStringList shown;
    for (const auto &line : page)
        for (const PaintedText &text : line)
            shown << text.text;
    const QHash<QString, QString> row = firstRowByHead(page, QStringLiteral("Bills"));
    EXPECT_EQ(row.value(QStringLiteral("Bills")), "2") << shown.join(" | ").toStdString();
    EXPECT_TRUE(row.value(QStringLiteral("Total")).contains("42.50")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
        return text.startsWith(QLatin1String("Grand Total")) && text.contains(QLatin1String("42.50"));
    })) << shown.join(" | ").toStdString();
    shoot(QStringLiteral("report"));

    // Exported: the app says where the file is, and there it is, among the owner's documents.
    screen.click("exportButton");
    screen.click("csvChoice");
    const QString told = shownTextWith(QStringLiteral("Report saved as "));
    shoot(QStringLiteral("report-exported"));
    const QString path = withoutIsolates(told.mid(told.indexOf(QStringLiteral(" as ")) + 4)).section(QStringLiteral(". It was not"), 0, 0);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir::home().filePath(QStringLiteral("Documents"))) << told.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << told.toStdString();
    const QByteArray csv = file.readAll();
    EXPECT_TRUE(csv.contains("42.50")) << csv.toStdString();
}

TEST_P(OwnerEveningJourney, PublishesANewReceiptFooterThatPrints)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    addCounterPrinter();

    goToMenu();
    openFromMenu("settings_cat", "Print Templates");
    screen.clickText("Bill", "liveList");
    screen.waitUntil([this] { return screen.shows("createPrintTemplateView"); }, "the template editor");

    // The footer: the block that thanks the customer when the store has no footer of its own.
    QQuickItem *footer = blockTileShowing(QStringLiteral("store.footer"));
    // A tap selects the block; its pencil shows on the selected one.
    screen.click(footer);
    QQuickItem *pencil = childNamed(footer, QStringLiteral("tileEdit"));
    ASSERT_NE(pencil, nullptr);
    screen.waitUntil([pencil] { return pencil->isVisible(); }, "the selected block's pencil");
    screen.click(pencil);
    screen.type("elseField", R"([{"type":"text","text":"Come again soon!","style":{"align":"center"}}])");
    screen.click("sheetSave");
    screen.waitUntil([this] { return !screen.shows("blockSheet"); }, "the block sheet to close");
    screen.click("publishButton");
    screen.waitForText(QStringLiteral("Template published successfully"));
    screen.waitUntil([this] { return !screen.shows("createPrintTemplateView"); }, "the editor to close once published");
    const auto live = app->sql("SELECT overrides FROM store_printer_templates WHERE is_active = 1 AND template_key = 'bill_default'");
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0]["overrides"].get<std::string>().find("Come again soon!"), std::string::npos);

    screen.click("backButton");
    goToSales();
    tapProduct("Masala Tea");
    pressKeys("=");
    screen.click("paymentMethod:cash");
    screen.waitUntil([this] { return screen.shows("paymentLine0"); }, "the cash line");
    screen.click("billNowButton");
    ASSERT_TRUE(printer.waitForCompletedJobs(1, int(Screen::stepTimeout().count())));
    const QByteArray receipt = printer.lastJob();
    EXPECT_TRUE(receipt.contains("Come again soon!")) << receipt.toStdString();
    EXPECT_FALSE(receipt.contains("Thank you!"));
    EXPECT_FALSE(receipt.contains("{{")) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains("Masala Tea"));
}

INSTANTIATE_JOURNEY(OwnerEveningJourney);

} // namespace
} // namespace orvek::journey
