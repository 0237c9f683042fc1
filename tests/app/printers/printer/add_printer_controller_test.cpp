/*
 * Tests the screen where printers are found and added: what it says when part of discovery fails,
 * how several sources are joined into one device list, and what each way of adding writes to
 * SecureStorage. A test first sets the rig's spooler and scanner and fills the storage, then calls
 * open(), which starts the controller and waits until discovery has started. After that it acts on
 * the controller and reads the outcome from its lists, from storage or from the Messenger history.
 * The controller is closed with onClose() once the test is done with it.
 */
#include "printers/screens/add_printer/controllers/add_printer_controller.h"

#include "core/messenger.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "printer_test_rig.h"
#include "support/await_task.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvek;
using orvek::test::awaitTask;
using orvek::test::networkPrinter;

namespace {

class AddPrinterControllerTest : public orvek::test::PrinterTestRig
{
protected:
    // Both waits are needed in this order. The flag is still false right after onInit, so waiting
    // only for false would pass before discovery had begun.
    std::unique_ptr<AddPrinterController> open()
    {
        auto controller = std::make_unique<AddPrinterController>();
        controller->onInit();
        // Discovery starts after a short pause and clears the flag when it has started.
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->isScanning(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isScanning(); }));
        return controller;
    }
    static QStringList addresses(const QList<SavedPrinter> &printers)
    {
        // A printer without an address still takes a place in the result, so positions match those
        // of the list passed in.
        QStringList out;
        for (const auto &p : printers)
            out << p.address.value_or(QStringLiteral("<none>"));
        return out;
    }
};

TEST_F(AddPrinterControllerTest, DiscoveryFailureSaysWhy)
{
    struct Case
    {
        const char *name;
        bool bluetooth;
        const char *spoolerProblem;
        const char *shown; // the toast, or "" for none
    };
    // Both failures share one toast, USB first and Bluetooth after a semicolon, so the last case
    // expects a single message and not two.
    const Case cases[] = {
        {"everything starts", true, "", ""},
        {"no Bluetooth", false, "", "Device discovery failed: Bluetooth: no adapter, or it is switched off"},
        {"no spooler", true, "the print spooler (CUPS) is not running",
         "Device discovery failed: USB printers: the print spooler (CUPS) is not running"},
        {"no permission and no Bluetooth", false, "no permission to list the print queues",
         "Device discovery failed: USB printers: no permission to list the print queues; "
         "Bluetooth: no adapter, or it is switched off"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The history belongs to the shared Messenger and would otherwise still hold the toast of
        // the case before.
        Messenger::instance().clearHistory();
        scanner->canStart = c.bluetooth;
        spooler->problem = QString::fromLatin1(c.spoolerProblem);
        auto controller = open();
        // Tests the first character, so "" expects an empty history rather than one blank toast.
        EXPECT_EQ(Messenger::instance().history(), *c.shown ? QStringList{c.shown} : QStringList{});
        controller->onClose();
    }
}

TEST_F(AddPrinterControllerTest, DiscoveryFailureStillListsSpoolerPrinters)
{
    spooler->names = {QStringLiteral("EPSON TM-T20")};
    scanner->canStart = false;
    auto controller = open();
    ASSERT_EQ(Messenger::instance().history().size(), 1);
    ASSERT_EQ(controller->devices().size(), 1);
    // A spooler queue has no address of its own, so its name serves as both address and name.
    const SavedPrinter expected{QStringLiteral("EPSON TM-T20"), QStringLiteral("EPSON TM-T20"),
        PrinterConnectionType::USB, true, QStringLiteral("EPSON TM-T20"), QStringLiteral("N/A")};
    EXPECT_EQ(controller->devices().first(), expected);
    controller->onClose();
    // The scanner refused to start, and closing the screen does not leave it marked as running.
    EXPECT_FALSE(scanner->running);
}

TEST_F(AddPrinterControllerTest, DevicesMergeDiscoveredDefaultEntriesAndSavedWithoutDoubles)
{
    const auto fallback = networkPrinter("10.0.0.9", "Old default");
    awaitTask(SecureStorage::savePrinter(fallback));
    awaitTask(SecureStorage::saveNetworkPrinters(
        {{{"name", "Bar"}, {"ip", "10.0.0.5"}}, {{"name", "Bar again"}, {"ip", "10.0.0.5"}}}));
    awaitTask(SecureStorage::savePrintersList({networkPrinter("10.0.0.5", "Saved bar"), fallback}));
    spooler->names = {QStringLiteral("USB1")};
    auto controller = open();
    // Six records go in: one spooler queue, the default, two typed entries and two saved printers.
    // They hold three different addresses, so three devices come out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->devices().size() == 3; }));
    // The order follows the sources: discovered first, then the default, then the typed entries.
    // The saved printers add nothing here because both their addresses are already listed.
    EXPECT_EQ(addresses(controller->devices()), (QStringList{"USB1", "10.0.0.9", "10.0.0.5"}));
    EXPECT_EQ(controller->devices()[2].name, "Bar"); // the first entry wins

    // A Bluetooth printer found later joins; republishing the same list redraws nothing.
    scanner->found(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("MPT-II"));
    // Read without waiting, so a found printer must be in the list by the time found() returns.
    EXPECT_EQ(controller->devices().size(), 4);
    // Created after the first sighting, so it counts only what the repeated one causes.
    QSignalSpy redraws(controller.get(), &AddPrinterController::devicesChanged);
    scanner->found(QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("MPT-II"));
    EXPECT_EQ(redraws.count(), 0);
    controller->onClose();
}

TEST_F(AddPrinterControllerTest, AddingByAddressSavesThePrinterOnce)
{
    auto controller = open();
    // The address is blank once trimmed, so the form refuses it and nothing reaches storage, even
    // though a name was given.
    EXPECT_FALSE(controller->submitNetworkPrinter(QStringLiteral("   "), QStringLiteral("Bar")));
    EXPECT_TRUE(awaitTask(SecureStorage::getSavedPrintersList()).isEmpty());
    const auto kitchen = networkPrinter("10.0.0.9", "Kitchen");
    // Typed twice: one printer, so its number (and the products mapped to it) holds.
    for (int typed = 1; typed <= 2; ++typed) {
        SCOPED_TRACE(typed);
        awaitTask(controller->addNetworkPrinter(QStringLiteral("10.0.0.9"), QStringLiteral("Kitchen")));
        // Compared as a whole list, so a second copy on the second pass would fail as surely as a
        // changed name.
        EXPECT_EQ(awaitTask(SecureStorage::getSavedPrintersList()), QList<SavedPrinter>{kitchen});
    }
    // The typed entries and the saved printers are separate lists; only the second drops the
    // repeat.
    EXPECT_EQ(awaitTask(SecureStorage::getSavedNetworkPrinters()).size(), 2) << "the entries are as typed";
    controller->onClose();
}

TEST_F(AddPrinterControllerTest, NetworkFormAddsEditsAndRemovesEntries)
{
    auto controller = open();
    // Both fields are trimmed. The name is then empty and becomes "Network Printer", while the
    // address loses its outer spaces.
    EXPECT_TRUE(controller->submitNetworkPrinter(QStringLiteral(" 10.0.0.7 "), QStringLiteral("  ")));
    // The form returns before its entry is written, so storage is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return awaitTask(SecureStorage::getSavedNetworkPrinters()).size() == 1; }));
    EXPECT_EQ(awaitTask(SecureStorage::getSavedNetworkPrinters()),
        (QList<TextMap>{{{"name", "Network Printer"}, {"ip", "10.0.0.7"}}}));
    controller->onInit(); // the screen again, with the entry listed
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->networkPrinters().size() == 1; }));

    // With an entry under edit, the next submit replaces it instead of adding a second one, which
    // is why the stored list below still has one element.
    controller->startEditing(controller->networkPrinters().first());
    EXPECT_TRUE(controller->submitNetworkPrinter(QStringLiteral("10.0.0.8"), QStringLiteral("Kitchen")));
    // The editing state is cleared when the change is done; the list may be refreshed separately,
    // hence the second wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->editingPrinter().has_value(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return addresses(controller->networkPrinters()) == QStringList{"10.0.0.8"}; }));
    EXPECT_EQ(awaitTask(SecureStorage::getSavedNetworkPrinters()),
        (QList<TextMap>{{{"name", "Kitchen"}, {"ip", "10.0.0.8"}}}));

    // Saved as a printer too: removing the entry leaves it listed from the saved list.
    awaitTask(controller->addDiscoveredPrinter(controller->networkPrinters().first()));
    // Removes the typed entry only; the printer saved by the line before is stored elsewhere and
    // stays.
    awaitTask(controller->removeNetworkPrinter(QStringLiteral("10.0.0.8")));
    EXPECT_TRUE(awaitTask(SecureStorage::getSavedNetworkPrinters()).isEmpty());
    controller->onInit(); // reopen: loads the saved list again
    ASSERT_TRUE(QTest::qWaitFor([&] { return addresses(controller->devices()).contains("10.0.0.8"); }));
    controller->onClose();
}

TEST_F(AddPrinterControllerTest, EachScreenPrinterIsNewAndSaved)
{
    auto controller = open();
    // Two in a row, well within a millisecond of each other.
    awaitTask(controller->addScreenPrinter());
    awaitTask(controller->addScreenPrinter());
    const auto saved = awaitTask(SecureStorage::getSavedPrintersList());
    ASSERT_EQ(saved.size(), 2);
    // The address tells screen printers apart, so two made in quick succession must differ in it.
    EXPECT_NE(saved[0].address, saved[1].address);
    for (const auto &p : saved) {
        EXPECT_TRUE(PrinterService::isScreenPrinter(p));
        EXPECT_TRUE(p.address->contains(QStringLiteral(" - ")));
        // The connection state is left unset, which is not the same as false.
        EXPECT_FALSE(p.isConnected.has_value());
    }
    controller->onClose();
    // Many more than a millisecond holds: no two alike.
    QSet<QString> addresses;
    // A set drops repeats, so a single clash would leave fewer than 1000. The function is static
    // and needs no open screen.
    for (int i = 0; i < 1000; ++i)
        addresses.insert(AddPrinterController::newScreenPrinterAddress());
    EXPECT_EQ(addresses.size(), 1000);
}

// Unlike a printer typed in by address, a discovered one is appended without looking for an equal
// entry, so the saved list holds both copies.
TEST_F(AddPrinterControllerTest, TappingTheSamePrinterTwiceSavesItTwice)
{
    auto controller = open();
    const auto bar = networkPrinter("10.0.0.5", "Bar");
    awaitTask(controller->addDiscoveredPrinter(bar));
    awaitTask(controller->addDiscoveredPrinter(bar));
    EXPECT_EQ(awaitTask(SecureStorage::getSavedPrintersList()), (QList<SavedPrinter>{bar, bar}));
    controller->onClose();
}

} // namespace
