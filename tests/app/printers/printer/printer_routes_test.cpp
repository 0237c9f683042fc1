/*
 * Drives the application's own route table through the shared Router and checks what happens to
 * screens' controllers when a screen is opened and left. The fixture loads the routes on top of
 * the printer rig; the test then moves by router and controller calls and looks the controllers up
 * in ControllerRegistry. Router and registry outlive a test, so teardown empties both.
 */
#include "core/registry.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "printers/screens/add_printer/controllers/add_printer_controller.h"
#include "printers/screens/printer/controllers/printer_controller.h"
#include "printer_test_rig.h"
#include "routes/app_pages.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

using namespace orvek;
using orvek::test::awaitTask;

namespace {

class PrinterRoutesTest : public orvek::test::PrinterTestRig
{
protected:
    void SetUp() override
    {
        PrinterTestRig::SetUp();
        router.setRoutes(AppPages::routes());
    }
    void TearDown() override
    {
        // Pending events run after the router is reset, so that work queued by leaving the screens
        // is handled before the registry is cleared and the store fixture torn down.
        router.reset();
        QCoreApplication::processEvents();
        ControllerRegistry::instance().clear();
        PrinterTestRig::TearDown();
    }
    Router &router = Router::instance();
};

// From the printers screen to the add-printer screen and back: the new screen
// printer is saved, the add-printer screen's controller is released, and the
// printers screen reloads and makes it printer 1.
TEST_F(PrinterRoutesTest, AddingAScreenPrinterComesBackToAReloadedList)
{
    router.offAll(QStringLiteral("/printer"));
    auto *printers = ControllerRegistry::instance().find<PrinterController>();
    ASSERT_NE(printers, nullptr);
    // Without this wait, the empty list checked next could just mean that loading had not
    // finished.
    ASSERT_TRUE(waitUntil([&] { return !printers->isLoading(); }));
    EXPECT_TRUE(printers->printers().isEmpty());

    printers->openAddPrinter();
    ASSERT_EQ(router.currentPath(), QStringLiteral("/add-printer"));
    auto *adder = ControllerRegistry::instance().find<AddPrinterController>();
    ASSERT_NE(adder, nullptr);
    awaitTask(adder->addScreenPrinter());

    EXPECT_EQ(router.currentPath(), QStringLiteral("/printer"));
    // The pointer may be stale by now, so it is compared but not dereferenced. A new controller
    // under the same type would also pass.
    EXPECT_FALSE(ControllerRegistry::instance().isRegistered<AddPrinterController>()
        && ControllerRegistry::instance().find<AddPrinterController>() == adder);
    ASSERT_TRUE(waitUntil([&] { return printers->printers().size() == 1; }));
    EXPECT_EQ(printers->printers().first().name, QStringLiteral("Screen Printer"));
    ASSERT_TRUE(waitUntil([&] { return awaitTask(SecureStorage::getPrinter()).has_value(); }));
}

} // namespace
