// The owner's back office. After a day's sales: the bills list, a bill reprinted, part of a bill
// refunded, Close Cash with its X report and its Z report, a bill of the closed sequence no longer
// editable, the closed sequence in the list of sequences, and the closed sequence's transactions
// purged for good. A paid bill edited to add an item pays only the difference. And the set-up side: what
// cannot be done is said (Connect on a till without Bluetooth, the scale screen's notes), a
// store name longer than a store takes is refused until fixed, and the save is confirmed.
#include "journeys/shop_journey.h"

#include "core/messenger.h"
#include "core/utils/text_direction.h"
#include "json/ordered_json.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>

#include <cmath>
#include <functional>
#include <initializer_list>

namespace orvek::journey {
namespace {

class BackOfficeJourney : public ShopJourneyWithPrinter
{
protected:
    // From the sales page: the products, paid in cash, and the receipt at the printer.
    void sellForCash(std::initializer_list<const char *> products)
    {
        const int printed = printer.connectionCount();
        const auto billsBefore = app->sql("SELECT count(*) AS n FROM bills")[0]["n"].get<int>();
        for (const char *product : products)
            tapProduct(QString::fromLatin1(product));
        pressKeys("=");
        screen.click("paymentMethod:cash");
        screen.click("billNowButton");
        screen.waitUntil([this] { return screen.shows("salesTopBar"); }, "the sales screen after the bill");
        ASSERT_TRUE(printer.waitForCompletedJobs(printed + 1, int(Screen::stepTimeout().count())));
        ASSERT_EQ(app->sql("SELECT count(*) AS n FROM bills")[0]["n"].get<int>(), billsBefore + 1);
    }

    // A printed document that comes after `earlier` jobs, once its sender closed it.
    QByteArray nextJob(int earlier)
    {
        if (!printer.waitForCompletedJobs(earlier + 1, int(Screen::stepTimeout().count())))
            throw StepFailed("nothing reached the printer");
        return printer.jobs().at(earlier);
    }

    // Whatever page is up: the menu, then one of its screens.
    void openMenuScreen(const char *category, const char *item, const char *route)
    {
        goHome();
        if (!screen.shows("quickActions") && !screen.shows("signOutButton"))
            goToMenu();
        openFromMenu(category, item);
        screen.waitUntil([this, route] { return screen.route() == QLatin1String(route); },
                         QStringLiteral("the screen %1").arg(QLatin1String(route)));
    }

    void goHome()
    {
        while (screen.route() != "/home") {
            const QString from = screen.route();
            screen.click(screen.shows("backButton") ? "backButton" : "cancelButton");
            screen.waitUntil([this, from] { return screen.route() != from; }, "the page before");
        }
    }

    // The declaration's fields, one per payment method, named after the method.
    QStringList declarationFields()
    {
        QStringList names;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->objectName().startsWith(QLatin1String("declaration_")) && !names.contains(item->objectName()))
                names.append(item->objectName());
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(screen.control("declarationCard"));
        if (names.isEmpty())
            throw StepFailed("no declaration field");
        return names;
    }

    // A shown control, enabled or not (a user sees a disabled button too).
    QQuickItem *shownItem(const QString &objectName)
    {
        const std::function<QQuickItem *(QQuickItem *)> walk = [&](QQuickItem *item) -> QQuickItem * {
            if (!item->isVisible())
                return nullptr;
            if (item->objectName() == objectName)
                return item;
            for (QQuickItem *child : item->childItems())
                if (QQuickItem *found = walk(child))
                    return found;
            return nullptr;
        };
        return walk(screen.window()->contentItem());
    }

    static std::string invoiceText(const nlohmann::ordered_json &row)
    {
        return row["invoice_number"].get<std::string>();
    }

    // A bill's or refund's title in the bills list: its number as printed, kept left to right.
    static QString listTitle(const char *kind, const nlohmann::ordered_json &row)
    {
        return tr(kind) + " #" + leftToRight(QString::fromStdString(invoiceText(row)));
    }

    // The text with the digits of any script written as ASCII digits (an Arabic
    // screen shows "INV-٠٠٠٠٠١").
    static QString asciiDigits(QString text)
    {
        for (QChar &c : text)
            if (c.isDigit())
                c = QChar(u'0' + c.digitValue());
        return text;
    }

    // From anywhere: the bill of that number opened from the bills list (by its number,
    // in whatever language its title is), then its lines to refund.
    void openBillToRefund(const QString &invoiceNumber)
    {
        openMenuScreen("sales_cat", "Bills", "/bills");
        QQuickItem *title = nullptr;
        screen.waitUntil(
            [&] {
                const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                    if (title || !item->isVisible())
                        return;
                    if (item->objectName() == QLatin1String("billTitle")
                        && asciiDigits(item->property("text").toString()).contains(invoiceNumber))
                        title = item;
                    for (QQuickItem *child : item->childItems())
                        walk(child);
                };
                walk(screen.window()->contentItem());
                return title != nullptr;
            },
            QStringLiteral("the bill %1 in the list").arg(invoiceNumber));
        screen.click(title);
        screen.waitUntil([this] { return screen.shows("refundButton"); }, "the bill's refund button");
        screen.click("refundButton");
        screen.waitUntil([this] { return screen.shows("refundCancelButton"); }, "the bill's lines to refund");
    }

    // Where the name of an order line stands on the window now.
    qreal lineTop(const QString &name)
    {
        QQuickItem *found = nullptr;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (found || !item->isVisible())
                return;
            if (item->property("text").toString() == name) {
                found = item;
                return;
            }
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(screen.control(QStringLiteral("orderLines")));
        if (!found)
            throw StepFailed(("no order line " + name).toStdString());
        return found->mapToScene(QPointF(0, 0)).y();
    }

    // How many lines to refund show a tick.
    int tickedLines()
    {
        int ticked = 0;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (item->objectName() == QLatin1String("refundPick") && item->property("checked").toBool())
                ++ticked;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(screen.control(QStringLiteral("orderLines")));
        return ticked;
    }

    // The refund's reason picked and the money given back in cash (from the drawer),
    // from the lines' page.
    void refundInCash()
    {
        screen.click("refundButton");
        screen.click("paymentMethod:cash");
        screen.click("refundReasonField");
        screen.click("refundReason0");
        screen.waitUntil([this] { return textOf("refundReasonField") == tr("wrong_item"); }, "the reason chosen");
        screen.click("billNowButton");
    }
};

TEST_P(BackOfficeJourney, BillsRefundCloseCashAndPurge)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    addCounterPrinter();

    sellForCash({"Masala Tea", "Butter Bun"}); // 42.50
    sellForCash({"Butter Bun"});               // 12.50
    const auto sold = app->sql("SELECT invoice_number, grand_total FROM bills ORDER BY created_at, invoice_number");
    ASSERT_EQ(sold.size(), 2u);
    EXPECT_EQ(sold[0]["grand_total"].get<double>(), 42.5);
    const QString firstBill = listTitle("bill", sold[0]);
    const QString secondBill = listTitle("bill", sold[1]);

    // The bills list shows both; the first, opened, shows its receipt and prints it again.
    openMenuScreen("sales_cat", "Bills", "/bills");
    screen.waitForText(secondBill);
    screen.waitForText(firstBill);
    shoot(QStringLiteral("bills-list"));
    screen.clickText(firstBill, "billList");
    screen.waitUntil([this] { return textOf("receiptText").contains(QLatin1String("Masala Tea")); },
                     "the bill's receipt on the screen");
    const int beforeReprint = printer.connectionCount();
    screen.click("printButton");
    const QByteArray reprint = nextJob(beforeReprint);
    for (const char *text : {"Masala Tea", "Butter Bun", "42.50"})
        EXPECT_TRUE(reprint.contains(text)) << "the reprint lacks " << text;

    // The tea is given back, the bun kept: the refund is a bill of its own, in the list.
    screen.click("refundButton");
    screen.waitUntil([this] { return screen.shows("refundCancelButton"); }, "the bill's lines to refund");
    screen.clickText("Masala Tea", "orderLines");
    const int beforeRefund = printer.connectionCount();
    refundInCash();
    const QByteArray refundSlip = nextJob(beforeRefund);
    EXPECT_TRUE(refundSlip.contains("Masala Tea"));
    EXPECT_FALSE(refundSlip.contains("Butter Bun"));
    screen.waitUntil([this] { return !app->sql("SELECT id FROM bills WHERE transaction_type = 'refund'").empty(); },
                     "the refund in the backend");
    const auto refunds = app->sql("SELECT invoice_number, grand_total FROM bills WHERE transaction_type = 'refund'");
    ASSERT_EQ(refunds.size(), 1u);
    EXPECT_EQ(std::abs(refunds[0]["grand_total"].get<double>()), 30.0);
    openMenuScreen("sales_cat", "Bills", "/bills");
    screen.waitForText(listTitle("refund", refunds[0]));
    shoot(QStringLiteral("bills-with-refund"));

    // Close Cash: the X report while the sequence is open, then the close and its Z report.
    const auto open = app->sql("SELECT id, sequence_no FROM cash_sequences WHERE closed_at IS NULL");
    ASSERT_EQ(open.size(), 1u);
    const std::string closedSequence = open[0]["id"].get<std::string>();
    openMenuScreen("sales_cat", "Close Cash", "/closecash");
    screen.control("declarationCard");
    const int beforeX = printer.connectionCount();
    screen.click("printButton");
    // The X report: the open sequence's two sales and one refund, nothing declared yet.
    const QByteArray xReport = nextJob(beforeX);
    for (const char *text : {"X REPORT", "Sales (2)", "55.00", "Refunds (1)", "30.00"})
        EXPECT_TRUE(xReport.contains(text)) << "the X report lacks " << text << ": " << xReport.toStdString();
    for (const char *text : {"Z REPORT", "Declared", "Closed:"})
        EXPECT_FALSE(xReport.contains(text)) << "the X report shows " << text;
    screen.waitUntil([&] { return !app->sql("SELECT id FROM cash_x_reports WHERE sequence_id = ?", {closedSequence}).empty(); },
                     "the X report recorded");
    // What the drawer holds is counted for every method the sequence took.
    for (const QString &field : declarationFields())
        screen.type(field, "25");
    const int beforeZ = printer.connectionCount();
    screen.click("closeButton");
    screen.click("dialogConfirmButton");
    // The Z report: the same sequence, closed, with what was declared against what was expected.
    const QByteArray zReport = nextJob(beforeZ);
    for (const char *text : {"Z REPORT", "Sales (2)", "55.00", "Refunds (1)", "Closed:", "Declared", "25.00", "X reports: 1"})
        EXPECT_TRUE(zReport.contains(text)) << "the Z report lacks " << text << ": " << zReport.toStdString();
    EXPECT_FALSE(zReport.contains("X REPORT"));
    screen.waitUntil(
        [&] { return !app->sql("SELECT id FROM cash_sequences WHERE id = ? AND closed_at IS NOT NULL", {closedSequence}).empty(); },
        "the sequence closed in the backend");

    // The first bill's cash is closed: its view says it can no longer be edited.
    openMenuScreen("sales_cat", "Bills", "/bills");
    screen.clickText(firstBill, "billList");
    screen.waitUntil([this] { return screen.shows("editClosedNote"); }, "why the closed sequence's bill cannot be edited");
    const QQuickItem *edit = shownItem(QStringLiteral("editButton"));
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isEnabled()) << "Edit cannot be pressed";
    EXPECT_TRUE(screen.showsText(tr("bill_sequence_closed")));
    shoot(QStringLiteral("bill-of-closed-sequence"));

    // A sale of the next sequence, which the purge keeps.
    goHome();
    goToSales();
    sellForCash({"Masala Tea"});

    // The list of sequences names the closed one; chosen, it shows when it closed.
    openMenuScreen("sales_cat", "Close Cash", "/closecash");
    screen.control("declarationCard");
    screen.click("sequenceChip");
    screen.click(QStringLiteral("sequenceEntry:%1").arg(open[0]["sequence_no"].get<int>()));
    screen.waitUntil([this] { return textOf("closedAt") != QStringLiteral("—") && !textOf("closedAt").isEmpty(); },
                     "the closed sequence's closing time");
    shoot(QStringLiteral("closed-sequence"));
    screen.click("cancelButton");
    screen.waitUntil([this] { return screen.route() == "/home"; }, "home again");

    // The purge: everything the store may lose goes; the open sequence's bill stays,
    // and the question says both, with the count, before anything goes.
    const auto count = [](std::int64_t n) { return QString::number(n); };
    const std::int64_t closedBills =
        app->sql("SELECT count(*) AS n FROM bills WHERE sequence_id = ?", {closedSequence})[0]["n"].get<std::int64_t>();
    openMenuScreen("settings_cat", "Store Details", "/storesettings");
    screen.click("deleteTransactionsButton");
    screen.click("mode_4");
    screen.click("continueButton");
    screen.waitUntil([this] { return screen.shows("confirmDialogText"); }, "the purge's question");
    const QString question = textOf("confirmDialogText");
    EXPECT_TRUE(question.contains(trParams(QStringLiteral("purge_count_line"), {{QStringLiteral("count"), count(closedBills)}})))
        << question.toStdString();
    EXPECT_TRUE(question.contains(trParams(QStringLiteral("purge_kept_line"), {{QStringLiteral("count"), count(1)}})))
        << question.toStdString();
    shoot(QStringLiteral("purge-question"));
    screen.click("dialogConfirmButton");
    screen.waitForText(trParams(QStringLiteral("purge_deleted"), {{QStringLiteral("count"), count(closedBills)}}), true);
    const auto left = app->sql("SELECT sequence_id, transaction_type FROM bills");
    ASSERT_EQ(left.size(), 1u) << "the open sequence's sale is kept";
    EXPECT_NE(left[0]["sequence_id"].get<std::string>(), closedSequence);
    EXPECT_EQ(app->sql("SELECT count(*) AS n FROM payments p JOIN bills b ON b.id = p.bill_id")[0]["n"],
              app->sql("SELECT count(*) AS n FROM payments")[0]["n"]);
    EXPECT_TRUE(app->sql("SELECT id FROM bill_line_items WHERE bill_id NOT IN (SELECT id FROM bills)").empty());

    // Again: nothing can go, and the screen says why rather than only that nothing went.
    screen.waitUntil([this] { return screen.route() == "/storesettings"; }, "the store details after the purge");
    screen.click("deleteTransactionsButton");
    screen.click("mode_4");
    screen.click("continueButton");
    screen.waitUntil([this] { return screen.shows("purgeOutcome"); }, "why nothing can be deleted");
    EXPECT_TRUE(textOf("purgeOutcome")
                    .contains(trParams(QStringLiteral("purge_nothing_open_sequence"), {{QStringLiteral("count"), count(1)}})))
        << textOf("purgeOutcome").toStdString();
    EXPECT_FALSE(screen.shows("confirmDialogText")) << "nothing to delete asks nothing";
    shoot(QStringLiteral("purge-nothing-to-delete"));
}

// A paid bill edited to add an item: its payment screen starts with what the bill
// paid, the card pays only the difference, and the bill's payments add up to its new
// total; the drawer's expected cash did not move.
TEST_P(BackOfficeJourney, EditOfAPaidBillAsksOnlyForTheDifference)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    addCounterPrinter();
    sellForCash({"Masala Tea"}); // 30.00
    const auto sold = app->sql("SELECT id, invoice_number FROM bills");
    ASSERT_EQ(sold.size(), 1u);
    const std::string billId = sold[0]["id"].get<std::string>();

    openMenuScreen("sales_cat", "Bills", "/bills");
    screen.clickText(listTitle("bill", sold[0]), "billList");
    screen.click("editButton");
    screen.waitUntil([this] { return screen.shows("salesTopBar"); }, "the bill on the sales page");
    tapProduct("Butter Bun");
    pressKeys("=");
    screen.waitUntil([this] { return screen.shows("paidBeforeChip"); }, "the bill's cash payment, paid already");
    shoot(QStringLiteral("edit-payment"));
    screen.click("paymentMethod:card");
    screen.waitUntil([this] { return screen.shows("paymentLine1"); }, "the card line");
    screen.type("paymentField:reference", "TXN-815");
    screen.click("billNowButton");
    screen.waitUntil([&] { return app->sql("SELECT id FROM payments WHERE bill_id = ? AND method = 'Card'", {billId}).size() == 1; },
                     "the edit's payments in the backend");

    const auto payments = app->sql("SELECT method, amount FROM payments WHERE bill_id = ? ORDER BY amount DESC", {billId});
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0]["method"], "Cash");
    EXPECT_EQ(payments[0]["amount"].get<double>(), 30.0);
    EXPECT_EQ(payments[1]["amount"].get<double>(), 12.5) << "the card paid only the difference";
    EXPECT_EQ(app->sql("SELECT grand_total FROM bills WHERE id = ?", {billId})[0]["grand_total"].get<double>(), 42.5);
    EXPECT_EQ(app->sql("SELECT count(*) AS n FROM bills")[0]["n"], 1);
}

TEST_P(BackOfficeJourney, WhatCannotBeDoneIsSaidAndBadNamesAreRefused)
{
    signUpStore();
    signIn(ownerPin);

    // The window's machine has no Bluetooth and no scale is saved: Connect says so and
    // opens the scale screen, which tells what can be done instead.
    goToSales();
    screen.click("scaleButton");
    screen.click("scaleConnectButton");
    screen.waitUntil([this] { return screen.route() == "/devices"; }, "the scale screen");
    screen.waitForText(QStringLiteral("this device has no Bluetooth"), true);
    screen.waitForText(QStringLiteral("Only Bluetooth LE scales are found here."), true);
    EXPECT_TRUE(screen.showsText(QStringLiteral("This device has no Bluetooth, so no Bluetooth scale can be found from it.")));
    shoot(QStringLiteral("scale-screen"));
    screen.click("devicesBackButton");
    screen.waitUntil([this] { return screen.route() != "/devices"; }, "the sales page again");

    // A name longer than a store takes is refused under its field, and the message
    // leaves once the name is fixed; a save is confirmed.
    goToMenu();
    screen.click("menuCategory:settings_cat");
    screen.control(QStringLiteral("menuItem:Print Templates")); // the settings entries, unfolded
    EXPECT_FALSE(screen.showsText(QStringLiteral("ZATCA Integration")));
    screen.click("menuItem:Store Details");
    screen.click("updateProfileButton");
    screen.type("nameField", QString(101, u'S'));
    screen.click("saveButton");
    screen.waitForText(QStringLiteral("Store name must be at most 100 characters"));
    shoot(QStringLiteral("store-edit-long-name"));
    screen.type("nameField", QStringLiteral("Corner Mart"));
    screen.waitUntil([this] { return !screen.showsText(QStringLiteral("Store name must be at most 100 characters")); },
                     "the message to leave");
    screen.click("saveButton");
    screen.waitForText(QStringLiteral("Store details saved"));
    screen.waitUntil([this] { return screen.shows("updateProfileButton"); }, "the store details again");
    EXPECT_EQ(app->sql("SELECT name FROM stores")[0]["name"], "Corner Mart");
    shoot(QStringLiteral("store-details-saved"));
}

// A tick on a line to refund moves no line under it, so the next tick lands on the
// line it was aimed at; a line an earlier refund gave back whole says so and takes
// no tick; the refund's toast says what was given back.
TEST_P(BackOfficeJourney, RefundTicksLandOnTheirLines)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    addCounterPrinter();
    sellForCash({"Masala Tea", "Masala Tea", "Butter Bun"});
    const auto sold = app->sql("SELECT invoice_number FROM bills");
    ASSERT_EQ(sold.size(), 1u);
    const QString bill = QString::fromStdString(invoiceText(sold[0]));

    openBillToRefund(bill);
    const qreal bunAt = lineTop(QStringLiteral("Butter Bun"));
    // The two teas ticked: their amount controls show, in room the line already had.
    screen.clickText("Masala Tea", "orderLines");
    screen.waitUntil([this] { return screen.shows("refundAmount"); }, "the teas' refund amount");
    EXPECT_EQ(lineTop(QStringLiteral("Butter Bun")), bunAt) << "the tick on the teas moved the bun";
    shoot(QStringLiteral("refund-teas-ticked"));
    // The bun ticked where it stood, and let go again: only the teas go back.
    screen.clickText("Butter Bun", "orderLines");
    screen.waitUntil([this] { return tickedLines() == 2; }, "the bun picked too");
    EXPECT_EQ(lineTop(QStringLiteral("Butter Bun")), bunAt);
    screen.clickText("Butter Bun", "orderLines");
    screen.waitUntil([this] { return tickedLines() == 1; }, "the bun let go");
    Messenger::instance().clearHistory();
    refundInCash();
    screen.waitUntil([this] { return !app->sql("SELECT id FROM bills WHERE transaction_type = 'refund'").empty(); },
                     "the refund in the backend");
    // The toast names what was refunded, not a bill saved (it is read from what was
    // shown: it may be gone before the page stands still).
    const double refunded =
        std::abs(app->sql("SELECT grand_total FROM bills WHERE transaction_type = 'refund'")[0]["grand_total"].get<double>());
    const QString saved = tr("refund_saved");
    const QString savedStart = saved.left(saved.indexOf(QLatin1String("@amount"))).trimmed();
    screen.waitUntil([&] { return Messenger::instance().history().join(u'|').contains(savedStart); },
                     "the refund's toast");
    const QString toasts = Messenger::instance().history().join(u'|');
    // The amount's digits, whatever the language writes its separators with.
    const auto digitsOf = [](const QString &text) { return asciiDigits(text).remove(QRegularExpression(QStringLiteral("\\D"))); };
    EXPECT_TRUE(digitsOf(toasts).contains(digitsOf(QString::number(refunded, 'f', 2)))) << toasts.toStdString();
    EXPECT_FALSE(toasts.contains(tr("bill_saved"))) << toasts.toStdString();
    const auto lines = app->sql("SELECT l.product_name FROM bill_line_items l JOIN bills b ON b.id = l.bill_id "
                                "WHERE b.transaction_type = 'refund'");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["product_name"], "Masala Tea");

    // The teas went back whole: their line says so and takes no tick; the bun still does.
    openBillToRefund(bill);
    screen.waitForText(tr("refunded_in_full"));
    screen.settle();
    shoot(QStringLiteral("refund-teas-refunded-in-full"));
    const qreal bunAgainAt = lineTop(QStringLiteral("Butter Bun"));
    screen.clickText("Masala Tea", "orderLines");
    EXPECT_EQ(tickedLines(), 0) << "nothing of the teas is left to refund";
    EXPECT_FALSE(shownItem(QStringLiteral("refundButton"))->isEnabled());
    EXPECT_FALSE(screen.shows("refundAmount"));
    screen.clickText("Butter Bun", "orderLines");
    screen.waitUntil([this] { return shownItem(QStringLiteral("refundButton"))->isEnabled(); }, "the bun picked");
    EXPECT_EQ(lineTop(QStringLiteral("Butter Bun")), bunAgainAt);
}

INSTANTIATE_JOURNEY(BackOfficeJourney);

} // namespace
} // namespace orvek::journey
