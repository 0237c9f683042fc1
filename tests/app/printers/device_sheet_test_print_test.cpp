// The device sheet's "Test Print" goes through the printers screen's controller to a
// real TCP printer (the simulator).
#include "printers/widgets/device_sheet_controller.h"

#include "app/printers/printer/printer_test_rig.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/storages/secure_storage.h"
#include "printers/screens/printer/controllers/printer_controller.h"
#include "support/await_task.h"
#include "support/printer_simulator.h"

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

class DeviceSheetTestPrint : public PrinterTestRig
{
protected:
    // The registry outlives a test, so the controllers are cleared here, before the rig is taken
    // down; otherwise the next test could find one left by this test.
    void TearDown() override
    {
        ControllerRegistry::instance().clear();
        PrinterTestRig::TearDown();
    }

    // Opens the sheet over a saved default printer, as the top bar does.
    std::unique_ptr<DeviceSheetController> openSheet(const SavedPrinter &printer)
    {
        // The printer is stored both in the list and as the default before load() runs, because
        // the sheet reads its printer from storage.
        awaitTask(SecureStorage::savePrintersList({printer}));
        awaitTask(SecureStorage::savePrinter(printer));
        auto sheet = std::make_unique<DeviceSheetController>();
        sheet->load();
        // load() is not awaited, so this polls until the printer has arrived. It is an EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return sheet->hasPrinter(); }));
        return sheet;
    }
};

TEST_F(DeviceSheetTestPrint, PrintsTheTestPageAndFreesTheButton)
{
    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    useNetworkPrinterPort(printer.port());
    auto sheet = openSheet(networkPrinter(printer.host(), "Counter"));
    // Kept to compare at the end: the same pointer shows that printing neither replaced nor
    // removed the registered controller.
    auto *registered = ControllerRegistry::instance().find<PrinterController>();
    ASSERT_NE(registered, nullptr);

    auto printing = sheet->runTestPrint();
    // The busy flag has to be up as soon as the call returns, before the task is awaited, since
    // that is what blocks a second press.
    EXPECT_TRUE(sheet->printerBusy());
    awaitTask(std::move(printing));
    // The job is read only after the simulator reports it complete, so the comparison sees the
    // whole page.
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    EXPECT_EQ(printer.lastJob(), PrinterController::testPageBytes());
    EXPECT_FALSE(sheet->printerBusy());
    EXPECT_TRUE(Messenger::instance().history().filter("Print failed").isEmpty());
    // The sheet used the registered controller and left it registered.
    EXPECT_EQ(ControllerRegistry::instance().find<PrinterController>(), registered);
}

TEST_F(DeviceSheetTestPrint, PressWhileBusyStartsNoSecondPrint)
{
    // This printer accepts no progress, which keeps the first print pending long enough for the
    // second press to fall within it.
    PrinterSimulator slow(PrinterSimulator::Mode::Unresponsive);
    ASSERT_TRUE(slow.start());
    useNetworkPrinterPort(slow.port());
    auto sheet = openSheet(networkPrinter(slow.host(), "Slow"));

    auto first = sheet->runTestPrint();
    ASSERT_TRUE(sheet->printerBusy());
    sheet->testPrint();
    awaitTask(std::move(first));
    // The history is compared as a whole: a second attempt would have added its own message, so a
    // single entry shows that the second press was ignored.
    EXPECT_FALSE(sheet->printerBusy());
    // One attempt reached the printer service, and it timed out.
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Printer connection timed out."});
}

TEST_F(DeviceSheetTestPrint, UnreachablePrinterFreesTheButtonForAnotherTry)
{
    PrinterSimulator off(PrinterSimulator::Mode::Refuse);
    ASSERT_TRUE(off.start());
    useNetworkPrinterPort(off.port());
    auto sheet = openSheet(networkPrinter(off.host(), "Off"));
    // The task must end by itself even though the connection is refused, and clear the busy flag
    // on the way out.
    awaitTask(sheet->runTestPrint());
    EXPECT_FALSE(sheet->printerBusy());

    PrinterSimulator on;
    ASSERT_TRUE(on.start());
    // Only the port changes; the same sheet with the same saved printer now reaches the second
    // simulator, so the failure has left nothing behind that blocks a retry.
    useNetworkPrinterPort(on.port());
    awaitTask(sheet->runTestPrint());
    ASSERT_TRUE(on.waitForCompletedJobs(1));
    EXPECT_EQ(on.lastJob(), PrinterController::testPageBytes());
}

// The sheet is never loaded and nothing is saved, so the task ends quietly: no busy flag stays up
// and no message is shown.
TEST_F(DeviceSheetTestPrint, WithoutASavedPrinterThereIsNothingToTest)
{
    DeviceSheetController sheet;
    awaitTask(sheet.runTestPrint());
    EXPECT_FALSE(sheet.printerBusy());
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
}

} // namespace
} // namespace orvek::test
