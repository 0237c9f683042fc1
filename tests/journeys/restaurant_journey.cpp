// A restaurant's evening: the owner turns restaurant billing on, lays out a floor with
// its tables, opens a table from the board, sends the order to the kitchen, moves the
// guests to another table, prints their guest bill and bills the table.
#include "journeys/shop_journey.h"

#include "core/storages/saved_printer.h"
#include "core/storages/secure_storage.h"
#include "support/await_task.h"

#include "json/ordered_json.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace orvek::journey {
namespace {

// The kitchen's and the counter's printer: one stand-in on loopback.
class RestaurantJourney : public ShopJourneyWithPrinter
{
protected:
    // The device's saved printer (its set-up screens have a journey of their own).
    void savePrinter()
    {
        SavedPrinter saved;
        saved.address = printer.host();
        saved.name = QStringLiteral("Counter");
        saved.connectionType = PrinterConnectionType::NETWORK;
        saved.isConnected = true;
        test::awaitTask(SecureStorage::savePrinter(saved));
    }

    // An entry of the main menu, from the menu page: the entry's category unfolded unless
    // it is already.
    void openMenuItem(const char *category, const QString &title)
    {
        unfoldMenuCategory(category);
        screen.click(QStringLiteral("menuItem:") + title);
    }

    // The floor form, opened.
    void createFloor(const QString &name)
    {
        screen.type("nameField", name);
        screen.click("submitButton");
        backOn("/floor-plan");
        screen.control(QStringLiteral("floorChip_") + name);
    }

    void createTable(const QString &name, const QString &code, const QString &floor)
    {
        screen.click("createButton");
        screen.clickText("New Table");
        screen.type("labelField", name);
        screen.type("codeField", code);
        if (!screen.showsText(floor)) {
            screen.click("floorField");
            screen.click(QStringLiteral("floorOption_") + floor);
        }
        screen.type("seatField", "4");
        screen.click("submitButton");
        backOn("/floor-plan");
    }

    void backOn(const QString &route)
    {
        screen.waitUntil([&] { return screen.route() == route; }, QStringLiteral("back on ") + route);
        screen.settle();
    }

    // The board, from the sales screen's top bar.
    void openTableBoard()
    {
        if (screen.shows("menuScroller"))
            screen.click("quickAction:New Sale");
        screen.click("restaurantButton");
        screen.waitUntil([this] { return screen.showsText("Terrace"); }, "the board's floors");
    }



    // The number of rows of that statement's count.
    long long count(const std::string &statement)
    {
        return app->sql(statement)[0]["n"].get<long long>();
    }
};

TEST_P(RestaurantJourney, FloorTablesKitchenTransferAndBill)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    savePrinter();
    goToMenu();

    // Restaurant billing on, and the kitchen, guest bill and transfer switches with it.
    openMenuItem("settings_cat", "Store Details");
    screen.click("restaurantModeBox");
    screen.waitUntil([this] { return screen.control("restaurantModeBox")->property("checked").toBool(); },
                     "restaurant mode switched on");
    screen.click("backButton");
    openMenuItem("restaurant_settings_cat", "General Settings");
    for (const char *key : {"yes_kot", "yes_guest_bill", "yes_table_transfer"})
        screen.click(key);
    screen.click("backButton");

    // A table on each of two floors: a new table stands in the middle of its floor's plan.
    openMenuItem("restaurant_settings_cat", "Floor Plan");
    screen.click("addFloorButton"); // the plan of a store without floors
    createFloor("Terrace");
    createTable("T1", "1", "Terrace");
    screen.control("planTile_T1");
    // A second table on the same floor stands beside the first, not on it.
    createTable("T3", "3", "Terrace");
    screen.control("planTile_T3");
    const auto placed = app->sql("SELECT x, y FROM restaurant_tables WHERE label IN ('T1', 'T3') ORDER BY label");
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NE(placed[0], placed[1]) << placed[0].dump() << " " << placed[1].dump();
    screen.click("createButton");
    screen.clickText("New Floor");
    createFloor("Hall");
    createTable("T2", "2", "Hall");
    screen.click("floorChip_Hall");
    screen.control("planTile_T2");
    EXPECT_EQ(count("SELECT count(*) AS n FROM restaurant_tables"), 3);
    screen.click("backButton");

    // The board shows them; the first table takes an order.
    openTableBoard();
    screen.click("floorChip_Terrace");
    shoot(QStringLiteral("table-board"));
    screen.click("tableTile_T1");
    // The board locks the table in the backend first, then turns to the sales page.
    screen.waitUntil([this] { return screen.showsText("T1 (Terrace)"); }, "the sales page of table T1");
    screen.settle();
    tapProduct("Masala Tea");
    tapProduct("Butter Bun");

    // The kitchen gets its ticket at the printer.
    screen.click("kotButton");
    ASSERT_TRUE(printer.waitForCompletedJobs(1, int(Screen::stepTimeout().count())));
    EXPECT_TRUE(printer.jobs()[0].contains("Masala Tea")) << printer.jobs()[0].toStdString();

    // The guests move to T2: the order goes with them and T1 is free again.
    if (!screen.shows("transferButton"))
        screen.click("toggleActionsButton");
    screen.click("transferButton");
    screen.click("floorChip_Hall");
    screen.click("tableTile_T2");
    screen.click("dialogConfirmButton");
    screen.waitUntil(
        [this] {
            return !app->sql("SELECT 1 FROM restaurant_tables WHERE label = 'T2' AND status = 'occupied'").empty()
                && !app->sql("SELECT 1 FROM restaurant_tables WHERE label = 'T1' AND status = 'free'").empty();
        },
        "T2 occupied and T1 free");

    // Their guest bill, then the table's bill.
    screen.click("operatorKey=");
    screen.click("guestBillButton");
    ASSERT_TRUE(printer.waitForCompletedJobs(2, int(Screen::stepTimeout().count())));
    EXPECT_TRUE(printer.jobs()[1].contains("Butter Bun")) << printer.jobs()[1].toStdString();
    if (!screen.shows("methodLabel"))
        screen.clickText("Cash");
    screen.click("billNowButton");
    ASSERT_TRUE(printer.waitForCompletedJobs(3, int(Screen::stepTimeout().count())));
    screen.waitUntil([this] { return count("SELECT count(*) AS n FROM bills") == 1; }, "the table's bill stored");
    screen.waitUntil([this] { return count("SELECT count(*) AS n FROM restaurant_tables WHERE status = 'occupied'") == 0; },
                     "every table free once the bill is stored");

    // Restaurant billing is this till's own choice: turned off, the menu of a store with
    // tables says where to turn it on again.
    // The billed table's sales page returns to the board; its logo leads on to the
    // sales page, whose logo leads to the menu.
    screen.waitUntil([this] { return screen.shows("boardLogo"); }, "the board once the table is billed");
    screen.settle();
    screen.click("boardLogo");
    screen.waitUntil([this] { return screen.shows("topBarLogo") || screen.shows("quickActions"); },
                     "the sales or the menu page");
    if (!screen.shows("quickActions"))
        goToMenu();
    openMenuItem("settings_cat", "Store Details");
    screen.click("restaurantModeBox");
    screen.waitUntil([this] { return !screen.control("restaurantModeBox")->property("checked").toBool(); },
                     "restaurant mode switched off");
    screen.click("backButton");
    screen.control("restaurantModeHint");
    EXPECT_TRUE(app->window()->isVisible());
}

INSTANTIATE_JOURNEY(RestaurantJourney);

} // namespace
} // namespace orvek::journey
