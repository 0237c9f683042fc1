/*
 * Tests the screen that lists the saved printers, where the first one is the default that prints
 * the bills. Tests that need printers store them before open(), which loads the list and writes
 * its first entry as the default. Reordering, deleting and test printing then go through the
 * controller. The list and the default are stored separately, so the checks read both, along with
 * what the simulated devices received and which toasts were shown.
 */
#include "printers/screens/printer/controllers/printer_controller.h"

#include "core/messenger.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "printer_test_rig.h"
#include "support/await_task.h"
#include "support/printer_simulator.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace orvek;
using orvek::test::awaitTask;
using orvek::test::networkPrinter;
using orvek::test::PrinterSimulator;

namespace {

class PrinterControllerTest : public orvek::test::PrinterTestRig
{
protected:
    // Opens the screen the way its route does and waits for its first load.
    std::unique_ptr<PrinterController> open()
    {
        auto controller = std::make_unique<PrinterController>();
        controller->onInit();
        // The default may still be on its way to storage when loading ends, so tests that depend
        // on it poll storedDefault() afterwards.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading(); }));
        return controller;
    }
    // Reads storage afresh on each call, so it shows what was written and not what the controller
    // holds in memory.
    std::optional<SavedPrinter> storedDefault() { return awaitTask(SecureStorage::getPrinter()); }
};

TEST(TestPage, IsTheSeventyFiveBytesStaffKnow)
{
    const QByteArray page = PrinterController::testPageBytes();
    // The length is passed because the last byte is zero; read as a C string, the tail would lose
    // it. The sum is 12 + 24 for the first line, 18 + 13 for the second and 8 for the tail, which
    // makes 75.
    const QByteArray expected = QByteArray(12, ' ') + "Thank you for shopping!\n" + QByteArray(18, ' ')
        + "Visit Again!\n" + QByteArray("\x1B\x42\x03\x02\x1D\x56\x41\x00", 8);
    EXPECT_EQ(page.size(), 75);
    // Compared as hexadecimal so that a failure shows the control bytes legibly.
    EXPECT_EQ(page.toHex(' '), expected.toHex(' '));
    // Centring works on a width of 48 and pads the left side only: two letters get (48 - 2) / 2 =
    // 23 spaces. Text wider than that comes back unchanged.
    EXPECT_EQ(PrinterController::centerText(QString(50, u'x')), QString(50, u'x'));
    EXPECT_EQ(PrinterController::centerText(QStringLiteral("ab")), QString(23, u' ') + "ab");
}

TEST_F(PrinterControllerTest, OpeningStoresTheFirstSavedPrinterAsDefault)
{
    const auto a = networkPrinter("10.0.0.1", "Counter");
    const auto b = networkPrinter("10.0.0.2", "Kitchen");
    awaitTask(SecureStorage::savePrintersList({a, b}));
    auto controller = open();
    EXPECT_EQ(controller->printers(), (QList<SavedPrinter>{a, b}));
    // No default was stored beforehand, so this value can only come from opening the screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedDefault() == a; }));
    EXPECT_EQ(controller->connectedPrinter(), a);
}

TEST_F(PrinterControllerTest, DraggingTheThirdToTheTopMakesItTheDefault)
{
    const QList<SavedPrinter> list{
        networkPrinter("10.0.0.1", "A"), networkPrinter("10.0.0.2", "B"), networkPrinter("10.0.0.3", "C")};
    awaitTask(SecureStorage::savePrintersList(list));
    auto controller = open();
    // Moves the entry at index 2 to index 0, and the others slide down: A, B, C becomes C, A, B.
    // That is why A is expected at index 1.
    awaitTask(controller->reorderPrinters(2, 0));
    EXPECT_EQ(controller->printers().first().name, "C");
    EXPECT_EQ(awaitTask(SecureStorage::getSavedPrintersList()).first().name, "C");
    // Moving a printer to the top rewrites the stored default too, not just the list.
    EXPECT_EQ(storedDefault(), list[2]);
    EXPECT_EQ(controller->printers()[1].name, "A");
}

TEST_F(PrinterControllerTest, DeletingTheOnlyPrinterRemovesTheDefault)
{
    const auto only = networkPrinter("10.0.0.1", "Counter");
    awaitTask(SecureStorage::savePrintersList({only}));
    auto controller = open();
    // Waits until the default exists. Otherwise its absence at the end could mean that it had
    // never been written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedDefault().has_value(); }));
    awaitTask(controller->deletePrinter(only));
    EXPECT_TRUE(controller->printers().isEmpty());
    EXPECT_TRUE(awaitTask(SecureStorage::getSavedPrintersList()).isEmpty());
    // With no printer left to take over, the default is removed rather than left pointing at the
    // deleted one.
    EXPECT_FALSE(storedDefault().has_value());
    EXPECT_FALSE(controller->connectedPrinter().has_value());
}

TEST_F(PrinterControllerTest, RemoveAsksFirstAndDeletesOnlyOnDelete)
{
    const QList<SavedPrinter> list{networkPrinter("10.0.0.1", "Counter"), networkPrinter("10.0.0.2", "Kitchen")};
    awaitTask(SecureStorage::savePrintersList(list));
    auto controller = open();
    QStringList asked;
    bool answer = false;
    // The lambda captures answer by reference, so changing the variable is enough to turn the next
    // dialog from a refusal into a consent.
    Messenger::instance().setDialogAnswerer([&](const QString &title, const QString &message) {
        asked << title + ": " + message;
        return answer;
    });
    controller->confirmRemoveAt(1);
    EXPECT_EQ(asked, QStringList{"Delete Printer: Do you really want to delete Kitchen?"});
    // A refusal leaves the list as it was; the same call below then succeeds on the same index.
    EXPECT_EQ(controller->printers().size(), 2);
    answer = true;
    controller->confirmRemoveAt(1);
    // The dialog is answered at once, but the deletion goes on after the call returns.
    ASSERT_TRUE(waitUntil([&] { return controller->printers().size() == 1; }));
    EXPECT_EQ(awaitTask(SecureStorage::getSavedPrintersList()), QList<SavedPrinter>{list[0]});
    // The answerer refers to this test's locals and must not outlive them in the shared Messenger.
    Messenger::instance().setDialogAnswerer({});
}

TEST_F(PrinterControllerTest, TestPrintSendsExactlyTheTestPage)
{
    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    useNetworkPrinterPort(printer.port());
    const auto target = networkPrinter(printer.host(), "Counter");
    awaitTask(SecureStorage::savePrintersList({target}));
    auto controller = open();
    awaitTask(controller->testPrint(target));
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    EXPECT_EQ(printer.lastJob(), PrinterController::testPageBytes());
    // The mark is cleared when the test print ends, which lets the next one start.
    EXPECT_FALSE(controller->testingPrinter().has_value());
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Test page sent to Counter"});
}

// The kitchen's printer, of each kind, as printer 2 beside the counter's.
struct KitchenPrinterCase
{
    const char *name;
    SavedPrinter kitchen;
};

TEST_F(PrinterControllerTest, TestingAnotherPrinterLeavesBillsOnPrinterOne)
{
    PrinterSimulator counterPrinter;
    ASSERT_TRUE(counterPrinter.start());
    useNetworkPrinterPort(counterPrinter.port());
    const SavedPrinter counter = networkPrinter(counterPrinter.host(), "Counter");
    spooler->names = {QStringLiteral("Kitchen USB")};
    bluetooth->reachable = {QStringLiteral("11:22:33:44:55:66")};
    // One printer for each other way of delivery: the spooler, Bluetooth packets and a stored
    // preview. A connection left behind by any of them must not take over the bills.
    const KitchenPrinterCase cases[] = {
        {"usb", SavedPrinter{QStringLiteral("Kitchen USB"), QStringLiteral("Kitchen USB"), PrinterConnectionType::USB,
                             true, QStringLiteral("Kitchen USB"), QStringLiteral("N/A")}},
        {"bluetooth", SavedPrinter{QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Kitchen BT"),
                                   PrinterConnectionType::BLE, false, std::nullopt, std::nullopt}},
        {"screen", orvek::test::screenPrinter(QStringLiteral("kitchen - 1"))},
    };
    for (const KitchenPrinterCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter's printer comes first, which makes it the default when the screen opens.
        awaitTask(SecureStorage::savePrintersList({counter, c.kitchen}));
        auto controller = open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return storedDefault() == counter; }));
        // The rig's records grow from case to case, so only what is added after this point counts.
        const qsizetype spooled = spooler->documents.size(), radioed = bluetooth->packets.size();
        awaitTask(controller->testPrint(c.kitchen));

        // The page came out of the kitchen's printer ...
        const bool reached = spooler->documents.size() > spooled || bluetooth->packets.size() > radioed
                             || awaitTask(SecureStorage::getScreenPreview(QStringLiteral("kitchen - 1"))).has_value();
        // The preview check cannot hide a failure of the other kinds, because the screen printer
        // is the last case and nothing stores that preview earlier.
        EXPECT_TRUE(reached);
        // ... and printer 1, the one the screen marks as default, still prints the bills.
        EXPECT_EQ(controller->printers().first(), counter);
        EXPECT_EQ(controller->connectedPrinter(), counter);
        EXPECT_EQ(storedDefault(), counter);
        // Completed jobs add up over the three cases, so the bill is awaited as one more than the
        // count before it.
        const int before = counterPrinter.completedJobs();
        const auto storedPrinter = storedDefault();
        // Printed to the stored default, read back from storage, so the whole path from setting to
        // paper is covered.
        EXPECT_TRUE(awaitTask(PrinterService::instance().printBytes(storedPrinter, QByteArray("bill"))));
        ASSERT_TRUE(counterPrinter.waitForCompletedJobs(before + 1));
        EXPECT_EQ(counterPrinter.lastJob(), "bill");
    }
}

TEST_F(PrinterControllerTest, SecondTestWhileOneRunsIsIgnored)
{
    // Accepts no job to its end, which keeps the first test running until it times out and leaves
    // time for the second.
    PrinterSimulator slow(PrinterSimulator::Mode::Unresponsive);
    ASSERT_TRUE(slow.start());
    useNetworkPrinterPort(slow.port());
    auto controller = open();
    // The task starts when called and marks its printer before it first waits, so the mark can be
    // checked without awaiting it.
    auto first = controller->testPrint(networkPrinter(slow.host(), "Slow"));
    ASSERT_TRUE(controller->testingPrinter().has_value());
    awaitTask(controller->testPrint(networkPrinter("127.0.0.2", "Other")));
    // The second call came back without replacing the mark, so the first test is still the one in
    // progress.
    EXPECT_EQ(controller->testingPrinter()->name, "Slow");
    awaitTask(std::move(first));
    EXPECT_FALSE(controller->testingPrinter().has_value());
    // Only the first test reached the printer service, and it timed out.
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Printer connection timed out."});
}

TEST_F(PrinterControllerTest, TestOnScreenPrinterStoresAnEmptyPreview)
{
    const SavedPrinter screen = orvek::test::screenPrinter(QStringLiteral("till - 1"));
    auto controller = open();
    awaitTask(controller->testPrint(screen));
    // An empty optional does not equal an empty string, so this passes only if a preview was
    // really stored, with no text in it.
    EXPECT_EQ(awaitTask(SecureStorage::getScreenPreview(QStringLiteral("till - 1"))), QString());
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Preview printed"});
}

TEST_F(PrinterControllerTest, UnreachableBluetoothPrinterGetsNoPage)
{
    const SavedPrinter ble{QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Mobile"), PrinterConnectionType::BLE,
        false, std::nullopt, std::nullopt};
    auto controller = open();
    awaitTask(controller->testPrint(ble));
    // The rig's list of reachable devices is left empty here, so connecting fails and the page
    // must not be sent.
    EXPECT_TRUE(bluetooth->packets.isEmpty());
    EXPECT_FALSE(controller->testingPrinter().has_value());
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Unable to connect to printer."});
    EXPECT_FALSE(storedDefault().has_value()) << "a printer that was only tried became the default";
}

TEST_F(PrinterControllerTest, DamagedListLeavesTheScreenUsable)
{
    // Written as raw text, past the typed save function. It parses as JSON, but the name is a
    // number where text is expected.
    awaitTask(SecureStorage::writeText(QStringLiteral("saved_printers_list"), QStringLiteral("[{\"name\": 5}]")));
    auto controller = open();
    EXPECT_TRUE(controller->printers().isEmpty());
    // A list that cannot be read counts as empty, and loading still ends; a flag left set would
    // keep the screen waiting.
    EXPECT_FALSE(controller->isLoading());
}

} // namespace
