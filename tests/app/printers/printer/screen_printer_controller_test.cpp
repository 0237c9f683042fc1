/*
 * Checks how the screen-printer view gathers its previews. Each test writes a printer list and
 * preview texts to the secure store, calls loadPreviews() and reads the controller's state. A
 * printer is listed only if it is a screen printer with stored text, and the selection has to stay
 * valid across reloads.
 */
#include "printers/screens/screen_printer/controllers/screen_printer_controller.h"

#include "core/messenger.h"
#include "core/storages/secure_storage.h"
#include "printer_test_rig.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

using namespace orvek;
using orvek::test::awaitTask;

namespace {

SavedPrinter screen(const QString &address)
{
    return orvek::test::screenPrinter(address);
}

SavedPrinter network(const QString &address)
{
    return orvek::test::networkPrinter(address, QStringLiteral("Bar"));
}

class ScreenPrinterControllerTest : public orvek::test::PrinterTestRig
{
protected:
    // Built together with the fixture object, before SetUp() runs, so each test calls
    // loadPreviews() itself once its data is stored.
    ScreenPrinterController controller;
};

TEST_F(ScreenPrinterControllerTest, NothingPrintedYetListsNothing)
{
    awaitTask(SecureStorage::savePrintersList({screen("till - 1"), network("10.0.0.1")}));
    awaitTask(controller.loadPreviews());
    EXPECT_TRUE(controller.previews().isEmpty());
    EXPECT_EQ(controller.selectedPrinterAddress(), QString());
    EXPECT_FALSE(controller.isLoading());
}

TEST_F(ScreenPrinterControllerTest, ChipsCarryTheirNumberInTheWholeSavedList)
{
    // Numbers count every saved printer, network ones included: "a - 1" is second and "b - 2"
    // fifth, although they are the only two previews.
    awaitTask(SecureStorage::savePrintersList(
        {network("10.0.0.1"), screen("a - 1"), network("10.0.0.2"), network("10.0.0.3"), screen("b - 2")}));
    awaitTask(SecureStorage::saveScreenPreview(QStringLiteral("a - 1"), QStringLiteral("Bill A")));
    awaitTask(SecureStorage::saveScreenPreview(QStringLiteral("b - 2"), QStringLiteral("Bill B")));
    awaitTask(controller.loadPreviews());
    ASSERT_EQ(controller.previews().size(), 2);
    EXPECT_EQ(controller.printerNumber("a - 1"), 2);
    EXPECT_EQ(controller.printerNumber("b - 2"), 5);
    EXPECT_EQ(controller.selectedPrinterAddress(), "a - 1");

    // The selection survives a refresh while its printer still has a preview...
    controller.selectPrinter(QStringLiteral("b - 2"));
    awaitTask(SecureStorage::saveScreenPreview(QStringLiteral("b - 2"), QStringLiteral("Bill B2")));
    awaitTask(controller.loadPreviews());
    EXPECT_EQ(controller.selectedPrinterAddress(), "b - 2");
    EXPECT_EQ(controller.previews()[1].previewText, "Bill B2");
    // ...and falls back to the first once it has none.
    awaitTask(SecureStorage::saveScreenPreview(QStringLiteral("b - 2"), QString()));
    awaitTask(controller.loadPreviews());
    EXPECT_EQ(controller.selectedPrinterAddress(), "a - 1");
    EXPECT_EQ(controller.previews().size(), 1);
}

TEST_F(ScreenPrinterControllerTest, DamagedSavedListShowsTheErrorAndKeepsThePreviews)
{
    awaitTask(SecureStorage::savePrintersList({screen("a - 1")}));
    awaitTask(SecureStorage::saveScreenPreview(QStringLiteral("a - 1"), QStringLiteral("Bill A")));
    awaitTask(controller.loadPreviews());
    // The text is valid JSON, but the name is a number instead of a string, so reading the printer
    // fails rather than the parsing.
    awaitTask(SecureStorage::writeText(QStringLiteral("saved_printers_list"), QStringLiteral("[{\"name\": 5}]")));
    // Drops earlier toasts, so the single one expected below must come from the failed reload.
    Messenger::instance().clearHistory();
    awaitTask(controller.loadPreviews());
    ASSERT_EQ(Messenger::instance().history().size(), 1);
    EXPECT_TRUE(Messenger::instance().history().first().startsWith(
        "Error: Failed to load previews: Invalid Printer JSON format: "))
        << Messenger::instance().history().first().toStdString();
    // The failed reload leaves the preview from the first load in place and still ends the loading
    // state.
    EXPECT_EQ(controller.previews().size(), 1);
    EXPECT_FALSE(controller.isLoading());
}

} // namespace
