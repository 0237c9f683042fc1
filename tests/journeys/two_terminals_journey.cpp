// A shop with two terminals on its standalone backend: the owner signs the store up on the
// first and holds an order there, then signs in on the second, whose sales page opens that
// held order by itself; the second adds to it and holds it again, and the first, which
// stayed on its sales page, opens it from its held orders at once (the second then sees it
// taken and cannot open it too). Each holds an order of its own (their numbers differ). In
// the restaurant a table the first opens shows as taken on the second's board; the second
// unlocks it and enters the same order, the first is told and goes back to its board, and
// the table keeps one order. A table opened and left without lines is free on both boards.
#include "journeys/shop_journey.h"
#include "journeys/support/other_terminal.h"
#include "journeys/support/standalone_backend.h"

#include "core/messenger.h"
#include "core/storages/secure_storage.h"
#include "support/await_task.h"

#include "json/ordered_json.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <set>

namespace orvek::journey {
namespace {

class TwoTerminalsJourney : public ShopJourney
{
protected:
    void SetUp() override
    {
        // The same test runs again as the second terminal, which the first one names.
        sharedBackend = backendOfFirstTerminal();
        secondTerminal = sharedBackend.has_value();
        if (!secondTerminal) {
            ASSERT_TRUE(backend.start()) << qPrintable(backend.error());
            sharedBackend = backend.shared();
        }
        ShopJourney::SetUp();
    }

    // The shop open on both tills: the second started (on a home of its own that
    // outlives it, when `keepingHome`), the owner's store signed up and stocked, an
    // order of tea held on this till, then the second signed in. The tea order's number.
    QString bothTillsOpenWithATeaHeld(bool keepingHome)
    {
        QString started;
        if (!(keepingHome ? other.startKeepingHome(*sharedBackend, started) : other.start(*sharedBackend, started))) {
            ADD_FAILURE() << qPrintable(started);
            return {};
        }
        signUpStore();
        stockShelves();
        signIn(ownerPin);
        goToSalesPage();
        // This terminal holds an order before the second comes to its sales page: that
        // page takes the newest free held order up by itself, though another terminal held it.
        const QString teaOrder = holdAnOrder("Masala Tea");
        other.run("signIn");
        return teaOrder;
    }

    // What the first terminal asks the second to do.
    QString takeStep(const QString &step, const QStringList &arguments)
    {
        if (step == QLatin1String("signIn"))
            signInOnAnotherTerminal();
        else if (step == QLatin1String("holdAnOrder"))
            return holdAnOrder(arguments.value(0));
        else if (step == QLatin1String("addToTheOrderOpenedOnEntry"))
            return addToTheOrderOpenedOnEntry(arguments.value(0), arguments.value(1));
        else if (step == QLatin1String("heldOrderTaken"))
            tryHeldOrderTakenElsewhere(arguments.value(0));
        else if (step == QLatin1String("restaurantModeOn"))
            restaurantModeOn();
        else if (step == QLatin1String("openTableBoard"))
            return openTableBoard();
        else if (step == QLatin1String("tableTaken"))
            waitForTableTaken(arguments.value(0));
        else if (step == QLatin1String("unlockAndEnter"))
            return unlockAndEnter(arguments.value(0), arguments.value(1));
        else if (step == QLatin1String("tapProduct"))
            tapProduct(arguments.value(0));
        else if (step == QLatin1String("backToTheBoard"))
            backToTheBoard();
        else if (step == QLatin1String("tableStatus"))
            return tableStatus(arguments.value(0), arguments.value(1));
        else if (step == QLatin1String("terminalId"))
            return terminalId();
        else
            throw StepFailed("no step " + step.toStdString());
        return {};
    }

    // A terminal that has never been signed in: the store's number, the code sent to it,
    // then the member's PIN.
    void signInOnAnotherTerminal()
    {
        screen.click("signInButton");
        screen.click("changePhoneButton");
        screen.type("phoneField", QString::fromLatin1(ownerPhone));
        screen.click("continueButton");
        screen.waitUntil([this] { return !app->otpFor(ownerDialled, "sms").isEmpty(); },
                         "the sign-in code in the backend's outbox");
        screen.type("otpField", app->otpFor(ownerDialled, "sms")); // the sixth digit sends it
        screen.waitUntil([this] { return !screen.shows("otpField"); }, "the number taken");
        signIn(ownerPin);
    }

    // The sales page, from home; its order number comes from the backend.
    void goToSalesPage()
    {
        if (!screen.shows("salesTopBar"))
            goToSales();
        screen.waitUntil([this] { return !orderNumber().isEmpty(); }, "the order's number");
    }

    // The order's number as its title shows it ("Order #3").
    QString orderNumber()
    {
        const QString title = textOf("orderTitle");
        return title.mid(title.lastIndexOf(u'#') + 1);
    }

    // A product onto the sales page's new order, which is held; answers its number.
    QString holdAnOrder(const QString &product)
    {
        goToSalesPage();
        tapProduct(product);
        const QString number = orderNumber();
        screen.click("holdButton");
        screen.waitUntil([&] { return !orderNumber().isEmpty() && orderNumber() != number; }, "a new order after holding");
        return number;
    }

    // The sales page, entered with a free held order in the backend, opens the newest one by
    // itself; a product onto it, and it is held again. Answers the number held.
    QString addToTheOrderOpenedOnEntry(const QString &number, const QString &product)
    {
        if (!screen.shows("salesTopBar"))
            goToSales();
        screen.waitUntil([&] { return orderNumber() == number; }, "the held order opened on entry");
        tapProduct(product);
        screen.click("holdButton");
        screen.waitUntil([&] { return !orderNumber().isEmpty() && orderNumber() != number; }, "a new order after holding");
        return number;
    }

    // The held order's row in the held orders sheet, opened from the sales page.
    QString heldOrderRow(const QString &number) { return tr("order") + " :" + number; }

    void openHeldOrder(const QString &number)
    {
        screen.click("heldOrdersButton");
        screen.clickText(heldOrderRow(number), "heldOrdersList");
        screen.waitUntil([&] { return orderNumber() == number && !screen.shows("heldOrdersList"); },
                         "the held order on the screen, the sheet closed");
    }

    // The sheet says the order is open on another terminal, and a tap on it is refused.
    void tryHeldOrderTakenElsewhere(const QString &number)
    {
        screen.click("heldOrdersButton");
        screen.waitForText(heldOrderRow(number));
        screen.waitForText(tr("held_order_open_elsewhere"));
        const QString before = orderNumber();
        screen.clickText(heldOrderRow(number), "heldOrdersList");
        screen.waitForText(tr("held_order_taken"));
        if (orderNumber() != before)
            throw StepFailed("the taken order " + number.toStdString() + " opened here too");
        screen.pressKey("Escape");
        screen.waitUntil([this] { return !screen.shows("heldOrdersList"); }, "the held orders sheet closed");
    }

    // The board, from the sales screen's top bar; answers how it shows T1.
    QString openTableBoard()
    {
        if (screen.shows("quickActions"))
            goToSales();
        screen.click("restaurantButton");
        screen.waitUntil([this] { return screen.shows("tableTile_T1"); }, "the board's tables");
        return tileShowsLock(screen.control("tableTile_T1")) ? QStringLiteral("taken") : QStringLiteral("free");
    }

    // The board follows the other terminals by itself: the table's lock shows.
    void waitForTableTaken(const QString &table)
    {
        screen.waitUntil(
            [&] {
                QQuickItem *tile = screen.shows(QStringLiteral("tableTile_") + table)
                                       ? screen.control(QStringLiteral("tableTile_") + table)
                                       : nullptr;
                return tile && tile->property("heldByAnother").toBool() && tileShowsLock(tile);
            },
            table + QStringLiteral(" shown as taken on the board"));
    }

    static bool tileShowsLock(QQuickItem *tile)
    {
        const auto lock = tile->findChildren<QQuickItem *>(QStringLiteral("lockIcon"));
        return !lock.isEmpty() && lock.first()->isVisible();
    }

    // The board's tile of a table another terminal holds: "Unlock & Enter", and the
    // sales page of that table with the order that terminal had open (the line
    // `product`). Answers the order's number as shown.
    QString unlockAndEnter(const QString &table, const QString &product)
    {
        screen.click(QStringLiteral("tableTile_") + table);
        screen.waitForText(QStringLiteral("Table Opened"));
        screen.click("dialogConfirmButton");
        screen.waitUntil([&] { return screen.showsText(table + QStringLiteral(" (Terrace)")); },
                         "the sales page of " + table);
        screen.waitUntil([&] { return !orderNumber().isEmpty() && screen.showsText(product); }, "the table's order");
        return orderNumber();
    }

    // From a table's sales page, its logo leads back to the board.
    void backToTheBoard()
    {
        screen.click("restaurantLogo");
        screen.waitUntil([this] { return screen.shows("boardLogo"); }, "the table board");
    }

    // How the board shows a table once it has followed the others to `expected`: its status.
    QString tableStatus(const QString &table, const QString &expected)
    {
        const QString name = QStringLiteral("tableTile_") + table;
        screen.waitUntil(
            [&] {
                return screen.shows(name) && screen.control(name)->property("status").toString() == expected;
            },
            table + QStringLiteral(" shown ") + expected + QStringLiteral(" on the board"));
        return screen.control(name)->property("status").toString();
    }

    QString terminalId() { return test::awaitTask(SecureStorage::getTerminalId()); }

    // The held orders of a table, with their lines' names in order.
    std::vector<nlohmann::ordered_json> ordersOfTable(const char *label)
    {
        return app->sql("SELECT h.data->>'order_number' AS number, (SELECT group_concat(json_extract(i.value, "
                        "'$.product_name'), ',') FROM json_each(h.data, '$.items') AS i) AS lines "
                        "FROM held_bills h JOIN restaurant_tables t ON t.id = h.data->>'table_id' WHERE t.label = ?",
                        {label});
    }

    StandaloneBackend backend;
    OtherTerminal other;
    bool secondTerminal = false;
};

TEST_P(TwoTerminalsJourney, OneShopOnTwoTills)
{
    if (secondTerminal) {
        serveSteps(screen, [this](const QString &step, const QStringList &arguments) { return takeStep(step, arguments); });
        return;
    }
    const QString teaOrder = bothTillsOpenWithATeaHeld(false);
    ASSERT_FALSE(HasFailure());
    const QString firstTerminal = terminalId();
    const QString secondTerminalId = other.run("terminalId");
    ASSERT_NE(firstTerminal, secondTerminalId);

    // The second terminal adds to the order it opened and holds it again: one held order,
    // free for any terminal, with both lines.
    EXPECT_EQ(other.run("addToTheOrderOpenedOnEntry", {teaOrder, "Butter Bun"}), teaOrder);
    const auto linesHeld = [this] {
        return app->sql(
            "SELECT held_bills.data->>'order_number' AS number, held_bills.claimed_by_member_id AS holder, "
            "json_extract(item.value, '$.product_name') AS name, json_extract(item.value, '$.quantity') AS quantity "
            "FROM held_bills, json_each(held_bills.data, '$.items') AS item ORDER BY name");
    };
    const auto heldDump = [this] {
        return nlohmann::ordered_json(app->sql("SELECT id, data, claimed_by_member_id, claimed_at FROM held_bills")).dump();
    };
    // Holding gives the order back at once.
    screen.waitUntil(
        [&] {
            const auto lines = linesHeld();
            return lines.size() == 2u && lines[0]["holder"].is_null() && lines[1]["holder"].is_null();
        },
        "the held order's two lines, free for any terminal");
    const auto heldLines = linesHeld();
    ASSERT_EQ(heldLines.size(), 2u) << heldDump();
    const char *names[] = {"Butter Bun", "Masala Tea"};
    for (std::size_t i = 0; i < heldLines.size(); ++i) {
        EXPECT_EQ(heldLines[i]["number"], nlohmann::ordered_json(teaOrder.toStdString())) << heldDump();
        EXPECT_EQ(heldLines[i]["name"], nlohmann::ordered_json(names[i])) << heldDump();
        EXPECT_EQ(heldLines[i]["quantity"], nlohmann::ordered_json(1)) << heldDump();
        EXPECT_TRUE(heldLines[i]["holder"].is_null()) << heldDump();
    }
    EXPECT_TRUE(app->window()->isVisible());
    ASSERT_TRUE(other.running());

    // The first terminal stayed on its sales page all along: it opens the order the second
    // has just held from its held orders, and the second sees it taken and cannot open it.
    openHeldOrder(teaOrder);
    tapProduct("Masala Tea");
    const auto holderOfTea = [this, &teaOrder] {
        const auto rows = app->sql("SELECT claimed_by_member_id FROM held_bills WHERE data->>'order_number' = ?",
                                   {teaOrder.toStdString()});
        return rows.size() == 1 ? rows[0]["claimed_by_member_id"] : nlohmann::ordered_json(rows.size());
    };
    screen.waitUntil(
        [&] {
            const auto rows = app->sql("SELECT 1 FROM held_bills WHERE data->>'order_number' = ? AND data LIKE ?",
                                       {teaOrder.toStdString(), "%\"quantity\":2%"});
            return rows.size() == 1 && holderOfTea().is_string();
        },
        "the reopened order's new line saved into its one row, which the first terminal holds");
    other.run("heldOrderTaken", {teaOrder});
    EXPECT_TRUE(holderOfTea().is_string()) << heldDump();
    EXPECT_EQ(orderNumber(), teaOrder);
    screen.click("holdButton");
    screen.waitUntil([&] { return holderOfTea().is_null(); }, "the order given back once held");

    // Each terminal holds an order: the numbers differ, on the screen and in the backend.
    const QString bunOrder = other.run("holdAnOrder", {"Butter Bun"});
    EXPECT_NE(teaOrder, bunOrder);
    const auto held = app->sql("SELECT data->>'order_number' AS number FROM held_bills ORDER BY number");
    ASSERT_EQ(held.size(), 2u) << heldDump();
    EXPECT_EQ(held[0]["number"], nlohmann::ordered_json(std::min(teaOrder, bunOrder).toStdString()));
    EXPECT_EQ(held[1]["number"], nlohmann::ordered_json(std::max(teaOrder, bunOrder).toStdString()));

    // Restaurant billing on both; the second watches the board while the first opens a table.
    layOutTables({"T1", "T2"});
    restaurantModeOn();
    other.run("restaurantModeOn");
    EXPECT_EQ(other.run("openTableBoard"), "free");
    EXPECT_EQ(openTableBoard(), "free");
    screen.click("tableTile_T1");
    screen.waitUntil([this] { return screen.showsText("T1 (Terrace)"); }, "the sales page of table T1");
    screen.waitUntil([this] { return !orderNumber().isEmpty(); }, "T1's order number");
    const QString tableOrder = orderNumber();
    tapProduct("Masala Tea");
    screen.waitUntil([this] { return ordersOfTable("T1").size() == 1 && ordersOfTable("T1")[0]["lines"] == "Masala Tea"; },
                     "T1's order with its line");
    other.run("tableTaken", {"T1"});
    const auto table = app->sql("SELECT locked_by_device FROM restaurant_tables WHERE label = 'T1'");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0]["locked_by_device"], nlohmann::ordered_json(firstTerminal.toStdString()));

    // The second terminal unlocks T1 and enters it: the same order, its number and its line.
    Messenger::instance().clearHistory();
    EXPECT_EQ(other.run("unlockAndEnter", {"T1", "Masala Tea"}), tableOrder);
    // The first is told, and is back on its board with T1 no longer its own.
    screen.waitUntil([this] { return screen.shows("boardLogo") && !screen.showsText("T1 (Terrace)"); },
                     "the first terminal back on its board");
    EXPECT_TRUE(Messenger::instance().history().join(u'|').contains(QStringLiteral("another terminal")))
        << Messenger::instance().history().join(u'|').toStdString();
    other.run("tapProduct", {"Butter Bun"});
    screen.waitUntil(
        [this] {
            const auto orders = ordersOfTable("T1");
            return orders.size() == 1 && orders[0]["lines"] == "Masala Tea,Butter Bun";
        },
        "one order on T1 with both terminals' lines");
    EXPECT_EQ(ordersOfTable("T1")[0]["number"], nlohmann::ordered_json(tableOrder.toStdString()));

    // A table opened and left without lines is free again, on both boards.
    screen.click("tableTile_T2");
    screen.waitUntil([this] { return screen.showsText("T2 (Terrace)"); }, "the sales page of table T2");
    screen.waitUntil([this] { return !orderNumber().isEmpty(); }, "T2's order number");
    const QString emptyTableOrder = orderNumber();
    backToTheBoard();
    EXPECT_EQ(tableStatus("T2", "free"), "free");
    other.run("backToTheBoard");
    EXPECT_EQ(other.run("tableStatus", {"T2", "free"}), "free");
    EXPECT_EQ(other.run("tableStatus", {"T1", "occupied"}), "occupied");
    EXPECT_TRUE(ordersOfTable("T2").empty());

    // Every order had a number of its own.
    const std::set<QString> numbers{teaOrder, bunOrder, tableOrder, emptyTableOrder};
    EXPECT_EQ(numbers.size(), 4u);

    // Both terminals and the server are still there, and the second ends its journey cleanly.
    EXPECT_TRUE(app->window()->isVisible());
    EXPECT_TRUE(backend.running());
    ASSERT_TRUE(other.running());
    EXPECT_EQ(other.finish(), 0);
}

INSTANTIATE_JOURNEY(TwoTerminalsJourney);

// The second till is killed (switched off at the wall) with the first's held order open
// on it. Once its claim has lapsed the first takes the order back; the second, started
// again, still keeps that order's number and its copy of it, but neither is its own any
// more: it starts a new number, and the shop never has two open orders of one number.
class TwoTerminalsAfterACrashJourney : public TwoTerminalsJourney
{
protected:
    static constexpr int leaseSeconds = 6;

    void SetUp() override
    {
        // A short lease, so the killed till's claim lapses within a step's wait.
        if (!backendOfFirstTerminal())
            backend.setHeldOrderLeaseSeconds(leaseSeconds);
        TwoTerminalsJourney::SetUp();
    }

    QString takeStepAfterCrash(const QString &step, const QStringList &arguments)
    {
        if (step == QLatin1String("openTheOrderOnEntry"))
            return openTheOrderOnEntry(arguments.value(0));
        if (step == QLatin1String("signInAgain")) {
            signIn(ownerPin);
            return {};
        }
        if (step == QLatin1String("numberOtherThan"))
            return numberOtherThan(arguments.value(0));
        return takeStep(step, arguments);
    }

    // The sales page, entered while a free held order waits, opens it by itself and keeps it open.
    QString openTheOrderOnEntry(const QString &number)
    {
        if (!screen.shows("salesTopBar"))
            goToSales();
        screen.waitUntil([&] { return orderNumber() == number; }, "the held order opened on entry");
        return orderNumber();
    }

    // The sales page's number once it has settled on one that is not `number`.
    QString numberOtherThan(const QString &number)
    {
        if (!screen.shows("salesTopBar"))
            goToSales();
        screen.waitUntil([&] { return !orderNumber().isEmpty() && orderNumber() != number; },
                         "an order number other than " + number);
        return orderNumber();
    }

    // Open orders that share a number: "number×count" each, none when every number is one order's.
    QStringList sharedNumbers()
    {
        QStringList shared;
        for (const auto &row : app->sql("SELECT data->>'order_number' AS number, count(*) AS n FROM held_bills "
                                        "WHERE status = 'active' GROUP BY number, mode HAVING n > 1"))
            shared << QString::fromStdString(row["number"].dump() + "x" + row["n"].dump());
        return shared;
    }
};

TEST_P(TwoTerminalsAfterACrashJourney, ATillKilledAndStartedAgainTakesANewNumber)
{
    if (secondTerminal) {
        serveSteps(screen, [this](const QString &step, const QStringList &arguments) {
            return takeStepAfterCrash(step, arguments);
        });
        return;
    }
    const QString teaOrder = bothTillsOpenWithATeaHeld(true);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(other.run("openTheOrderOnEntry", {teaOrder}), teaOrder);
    const auto teaRow = [&] {
        return app->sql("SELECT claimed_by_member_id AS holder, claimed_at < strftime('%Y-%m-%dT%H:%M:%f+00:00', "
                        "'now', ?) AS lapsed FROM held_bills WHERE data->>'order_number' = ?",
                        {"-" + std::to_string(leaseSeconds) + " seconds", teaOrder.toStdString()});
    };
    screen.waitUntil([&] { return teaRow().size() == 1 && teaRow()[0]["holder"].is_string(); },
                     "the tea order open on the second till");

    // Killed there; once its claim has lapsed, the first till takes the order back.
    other.killHard();
    screen.waitUntil([&] { return teaRow().size() == 1 && teaRow()[0]["lapsed"] == 1; }, "the killed till's claim lapsed");
    openHeldOrder(teaOrder);

    // Started again, the second till shows a new number, and holds an order under it.
    QString started;
    ASSERT_TRUE(other.startAgain(*sharedBackend, started)) << qPrintable(started);
    other.run("signInAgain");
    const QString fresh = other.run("numberOtherThan", {teaOrder});
    EXPECT_NE(fresh, teaOrder);
    const QString bunOrder = other.run("holdAnOrder", {"Butter Bun"});
    EXPECT_NE(bunOrder, teaOrder);
    EXPECT_EQ(orderNumber(), teaOrder) << "the first till keeps the order it took back";
    screen.click("holdButton");
    screen.waitUntil([&] { return orderNumber() != teaOrder; }, "a new order after holding the tea order");
    EXPECT_TRUE(sharedNumbers().isEmpty()) << sharedNumbers().join(u',').toStdString();
    EXPECT_EQ(app->sql("SELECT count(*) AS n FROM held_bills WHERE status = 'active'")[0]["n"], 2);

    EXPECT_TRUE(backend.running());
    ASSERT_TRUE(other.running());
    EXPECT_EQ(other.finish(), 0);
}

INSTANTIATE_JOURNEY(TwoTerminalsAfterACrashJourney);

} // namespace
} // namespace orvek::journey
