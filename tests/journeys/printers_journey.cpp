// A restaurant's printers as its owner sets them up: the counter's printer added by its
// address (saved at once, printer 1, the default), the kitchen's screen printer beside it
// and tried with a test page, after which bills still print at the counter, as the
// Printers screen shows; then a kitchen ticket whose line no kitchen printer is mapped to
// goes to printer 1, and the sales page says so and where the mapping is made.
#include "journeys/shop_journey.h"

#include "core/storages/secure_storage.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "support/await_task.h"


namespace orvek::journey {
namespace {

class PrintersJourney : public ShopJourneyWithPrinter
{
protected:
    // The Printers screen, from the sales page.
    void openPrinters()
    {
        goToMenu();
        openFromMenu("devices_cat", "Printers");
        screen.waitUntil([this] { return screen.route() == "/printer"; }, "the printers screen");
    }

    // The kitchen's on-screen printer, from the Printers screen: printer 2.
    void addKitchenScreenPrinter()
    {
        screen.click("openAddPrinterButton");
        screen.clickText(tr("printer_tab_screen"));
        screen.click("addScreenPrinterButton");
        const QString screenCard = trParams(QStringLiteral("printer_number_name"),
                                            {{QStringLiteral("number"), shownFigure(QStringLiteral("2"))},
                                             {QStringLiteral("name"), tr("screen_printer")}});
        screen.waitUntil([&] { return screen.route() == "/printer" && screen.showsText(screenCard); },
                         "the screen printer as printer 2");
    }

    // Restaurant billing and kitchen tickets on, from the sales page.
    void kitchenTicketsOn()
    {
        restaurantModeOn();
        openFromMenu("restaurant_settings_cat", "General Settings");
        screen.click("yes_kot");
        screen.click("backButton");
    }
};

TEST_P(PrintersJourney, TestPageBillsAndATicketWithoutAKitchenPrinter)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    addCounterPrinter();

    // The kitchen's printer beside the counter's, and a test page on it.
    openPrinters();
    addKitchenScreenPrinter();
    screen.click("testPrinter2");
    screen.waitForText("Preview printed");
    // The counter's printer is still printer 1 and the default, on the screen and for bills.
    EXPECT_TRUE(screen.shows("defaultBadge1"));
    EXPECT_TRUE(screen.showsText("Printer 1 \u2022 Counter"));
    const auto stored = test::awaitTask(SecureStorage::getPrinter());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("Counter"));
    shoot(QStringLiteral("printers-after-test"));
    screen.click("backButton");

    // A sale's receipt comes out at the counter.
    goToSales();
    tapProduct("Butter Bun");
    screen.click("operatorKey=");
    if (!screen.shows("methodLabel"))
        screen.clickText("Cash");
    screen.click("billNowButton");
    ASSERT_TRUE(printer.waitForCompletedJobs(1, int(Screen::stepTimeout().count())));
    EXPECT_TRUE(printer.lastJob().contains("Butter Bun")) << printer.lastJob().toStdString();
    EXPECT_EQ(printer.completedJobs(), 1) << "the test page went to the counter";

    // A table's ticket, its product mapped to no kitchen printer: printed on printer 1, and
    // the sales page says so and where the mapping is made.
    layOutTables({"T1"});
    kitchenTicketsOn();
    goToSales();
    screen.click("restaurantButton");
    screen.click("tableTile_T1");
    screen.waitUntil([this] { return screen.showsText("T1 (Terrace)"); }, "the sales page of table T1");
    screen.settle();
    tapProduct("Masala Tea");
    screen.click("kotButton");
    screen.waitForText(trParams(QStringLiteral("kot_items_to_default_printer"),
                                {{QStringLiteral("items"), QStringLiteral("Masala Tea")},
                                 {QStringLiteral("printer"), QStringLiteral("Counter")}}),
                       true);
    shoot(QStringLiteral("kot-without-kitchen-printer"));
    ASSERT_TRUE(printer.waitForCompletedJobs(2, int(Screen::stepTimeout().count())));
    EXPECT_TRUE(printer.lastJob().contains("Masala Tea")) << printer.lastJob().toStdString();
}

INSTANTIATE_JOURNEY(PrintersJourney);

} // namespace
} // namespace orvek::journey
