// The label printer screen: choosing the printer, the sample label and its delivery.
#include "printers/screens/label_printer/controllers/label_printer_controller.h"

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

namespace {

// The whole label in ZPL: ^XA and ^XZ enclose it, and each middle line places one centred field,
// the business name in the larger type and fixed text below. The last line ends with a newline as
// well, and the comparisons count it.
const QString kMyStoreLabel = QStringLiteral(
    "^XA\n"
    "^FO0,50^FB600,1,0,C^A0N,35,35^FDMy Store^FS\n"
    "^FO0,100^FB600,1,0,C^A0N,20,20^FDtest print^FS\n"
    "^XZ\n");

// The controller is a member and not a local, so TearDown can still close it when a failed ASSERT
// leaves a test early.
class LabelPrinterTest : public orvek::test::PrinterTestRig
{
protected:
    void TearDown() override
    {
        // Null in a test that never opened the screen.
        if (controller) {
            // Closed first, then destroyed, and both before the rig is taken down.
            controller->onClose();
            controller.reset();
        }
        PrinterTestRig::TearDown();
    }

    // The fixture keeps ownership. Opening again destroys the controller before it, so a test that
    // reopens calls onClose() first.
    LabelPrinterController *open()
    {
        controller = std::make_unique<LabelPrinterController>();
        controller->onInit();
        // Waits for the scan to begin before waiting for it to end, since the flag is also false
        // before the scan starts.
        EXPECT_TRUE(waitUntil([&] { return controller->isScanning(); }));
        EXPECT_TRUE(waitUntil([&] { return !controller->isScanning(); }));
        return controller.get();
    }

    std::unique_ptr<LabelPrinterController> controller;
};

TEST(SampleLabel, ExactTextForAPlainName)
{
    EXPECT_EQ(LabelPrinterController::generateSampleLabel(QStringLiteral("My Store")), kMyStoreLabel);
    const QString name = QStringLiteral("Green Grocers");
    // The fixed text takes 91 characters: 4 for the first line, 36 and 47 for the two fields, and
    // 4 for the last line. With the 13 letters of "Green Grocers" the label has 104.
    EXPECT_EQ(LabelPrinterController::generateSampleLabel(name).size(), 91 + name.size());
}

// In ZPL a caret or a tilde starts a command, so an unescaped "^XZ" in a name would end the label
// early. ^FH turns on hexadecimal escapes for the field, and the character is written as an
// underscore and its code: _5E for the caret, _7E for the tilde.
TEST(SampleLabel, NamesCannotStartCommandsAndKeepTheirLetters)
{
    struct NameCase
    {
        const char *name;
        QString business;
        QString fieldLine;
        bool utf8;
    };
    // ^FH appears only where something is escaped, and ^CI28, which selects UTF-8, only where the
    // name goes beyond ASCII. A plain name thus keeps the short form.
    const QList<NameCase> cases{
        {"caret", QStringLiteral("A^XZ B"), QStringLiteral("^FO0,50^FB600,1,0,C^A0N,35,35^FH^FDA_5EXZ B^FS"), false},
        {"tilde", QStringLiteral("Tea~Time"), QStringLiteral("^FO0,50^FB600,1,0,C^A0N,35,35^FH^FDTea_7ETime^FS"), false},
        {"beyondAscii", QStringLiteral("Café ചായ"), QStringLiteral("^FO0,50^FB600,1,0,C^A0N,35,35^FDCafé ചായ^FS"),
            true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = LabelPrinterController::generateSampleLabel(c.business).split(u'\n');
        EXPECT_EQ(lines.first(), c.utf8 ? QStringLiteral("^XA^CI28") : QStringLiteral("^XA"));
        EXPECT_EQ(lines.at(1), c.fieldLine);
        // Everything after the name's line is the same for each name. The final empty string comes
        // from splitting at the closing newline.
        EXPECT_EQ(lines.mid(2), (QStringList{"^FO0,100^FB600,1,0,C^A0N,20,20^FDtest print^FS", "^XZ", ""}));
    }
}

TEST_F(LabelPrinterTest, OnlyUsbAndNetworkPrintersAreListedAndNoBluetoothScanRuns)
{
    spooler->names = {QStringLiteral("Zebra GK420d")};
    scanner->canStart = false; // Bluetooth switched off
    awaitTask(SecureStorage::saveLabelNetworkPrinters({{{"name", "Warehouse"}, {"ip", "10.0.0.20"}}}));
    open();
    ASSERT_TRUE(waitUntil([&] { return controller->devices().size() == 2; }));
    EXPECT_EQ(controller->devices()[0].connectionType, PrinterConnectionType::USB);
    EXPECT_EQ(controller->devices()[1].address, "10.0.0.20");
    EXPECT_FALSE(scanner->running);
    // The scanner would have refused to start, and a refused start is reported in a toast on the
    // add-printer screen. An empty history therefore shows that no scan was even tried, which the
    // running flag alone could not.
    EXPECT_TRUE(Messenger::instance().history().isEmpty()); // no "Device discovery failed"
}

TEST_F(LabelPrinterTest, ConnectingTwiceKeepsOneEntryAndDisconnectForgetsTheChoice)
{
    open();
    const auto printer = networkPrinter("10.0.0.20", "Warehouse");
    awaitTask(controller->connectToDevice(printer));
    awaitTask(controller->connectToDevice(printer));
    // The list of label printers and the chosen one are stored apart. Connecting writes both, and
    // the second connection finds the printer already listed.
    EXPECT_EQ(awaitTask(SecureStorage::getSavedLabelPrintersList()), QList<SavedPrinter>{printer});
    EXPECT_EQ(awaitTask(SecureStorage::getLabelPrinter()), printer);
    EXPECT_TRUE(controller->isPrinterConnected());
    EXPECT_EQ(controller->selectedAddress(), "10.0.0.20");

    // Forgets the choice in the controller and in storage, so the next opening does not select the
    // printer again.
    awaitTask(controller->disconnectPrinter());
    EXPECT_FALSE(controller->isPrinterConnected());
    EXPECT_TRUE(controller->selectedAddress().isEmpty());
    EXPECT_FALSE(awaitTask(SecureStorage::getLabelPrinter()).has_value());
    EXPECT_EQ(awaitTask(SecureStorage::getSavedLabelPrintersList()).size(), 1); // the list stays
}

TEST_F(LabelPrinterTest, TheStoredLabelPrinterIsChosenAtOpening)
{
    // Stored before open(), because the choice is read while the screen opens.
    awaitTask(SecureStorage::saveLabelPrinter(networkPrinter("10.0.0.21", "Back room")));
    open();
    ASSERT_TRUE(waitUntil([&] { return controller->isPrinterConnected(); }));
    EXPECT_EQ(controller->selectedAddress(), "10.0.0.21");
    EXPECT_TRUE(waitUntil([&] { return controller->devices().size() == 1; })); // listed though not discovered
}

TEST_F(LabelPrinterTest, TheSampleLabelReachesANetworkPrinterByteForByte)
{
    orvek::test::PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    // Sends network printing to the simulator's own port. It has to come after start(), when the
    // port is known, and before anything is printed.
    useNetworkPrinterPort(printer.port());
    open();
    awaitTask(controller->connectToDevice(networkPrinter(printer.host(), "Counter labels")));

    awaitTask(controller->printSampleLabel()); // no business name stored: "My Store"
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    EXPECT_EQ(printer.lastJob(), kMyStoreLabel.toUtf8());

    awaitTask(SecureStorage::saveBusinessName(QStringLiteral("Café ^Bazar")));
    awaitTask(controller->printSampleLabel());
    // The simulator counts jobs from its start, so the second label is job 2.
    ASSERT_TRUE(printer.waitForCompletedJobs(2));
    // This name needs both treatments at once: the accent calls for the UTF-8 line and the caret
    // for an escape.
    EXPECT_EQ(printer.lastJob(), LabelPrinterController::generateSampleLabel(QStringLiteral("Café ^Bazar")).toUtf8());
    EXPECT_TRUE(printer.lastJob().startsWith("^XA^CI28\n"));
    EXPECT_FALSE(controller->isPrinting());
}

TEST_F(LabelPrinterTest, AUsbLabelPrinterGetsUtf8Too)
{
    spooler->names = {QStringLiteral("Zebra GK420d")};
    open();
    ASSERT_TRUE(waitUntil([&] { return controller->devices().size() == 1; }));
    awaitTask(controller->connectToDevice(controller->devices().first()));
    awaitTask(SecureStorage::saveBusinessName(QStringLiteral("ചായക്കട")));
    awaitTask(controller->printSampleLabel());
    // The toasts are added to the failure text, since they carry the reason when no document was
    // spooled.
    ASSERT_EQ(spooler->documents.size(), 1) << Messenger::instance().history().join('\n').toStdString();
    EXPECT_EQ(spooler->documents[0].bytes,
        LabelPrinterController::generateSampleLabel(QStringLiteral("ചായക്കട")).toUtf8());
}

TEST_F(LabelPrinterTest, PressesWhilePrintingAreIgnored)
{
    orvek::test::PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    useNetworkPrinterPort(printer.port());
    open();
    awaitTask(controller->connectToDevice(networkPrinter(printer.host(), "Counter labels")));
    // Returns while the job is still under way, with the printing flag already set. The two
    // presses below meet that flag and are dropped, not queued.
    controller->pressPrintSample();
    EXPECT_TRUE(controller->isPrinting());
    controller->pressPrintSample();
    controller->pressPrintSample();
    ASSERT_TRUE(waitUntil([&] { return !controller->isPrinting(); }));
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    // One connection in total: the extra presses did not even reach the printer.
    EXPECT_EQ(printer.connectionCount(), 1);
}

TEST_F(LabelPrinterTest, PrintingWithoutAPrinterAndNetworkEntries)
{
    open();
    awaitTask(controller->printSampleLabel());
    EXPECT_EQ(Messenger::instance().history(), QStringList{"No label printer connected"});
    // The flag is released on the early exit too; otherwise later presses would be ignored.
    EXPECT_FALSE(controller->isPrinting());

    EXPECT_FALSE(controller->submitNetworkPrinter(QStringLiteral("  "), QStringLiteral("Warehouse")));
    // Trimmed like the receipt printers' form, but with its own default name for a blank one.
    EXPECT_TRUE(controller->submitNetworkPrinter(QStringLiteral(" 10.0.0.30 "), QStringLiteral(" ")));
    ASSERT_TRUE(waitUntil([&] { return controller->networkPrinters().size() == 1; }));
    EXPECT_EQ(awaitTask(SecureStorage::getSavedLabelNetworkPrinters()),
        (QList<TextMap>{{{"name", "Label Network Printer"}, {"ip", "10.0.0.30"}}}));
    EXPECT_TRUE(awaitTask(SecureStorage::getSavedNetworkPrinters()).isEmpty()); // the receipt printers' are apart

    // Added by its address, it is the label printer at once: checked, its sample ready.
    ASSERT_TRUE(waitUntil([&] { return controller->isPrinterConnected(); }));
    EXPECT_EQ(controller->selectedAddress(), "10.0.0.30");
    EXPECT_EQ(awaitTask(SecureStorage::getLabelPrinter()), networkPrinter("10.0.0.30", "Label Network Printer"));

    // Its entry removed, it stays listed while it is the label printer; let go, it is gone.
    awaitTask(controller->removeNetworkPrinter(QStringLiteral("10.0.0.30")));
    EXPECT_TRUE(awaitTask(SecureStorage::getSavedLabelNetworkPrinters()).isEmpty());
    // The removed entry was one source of this device; being the chosen label printer is another,
    // and that one still holds.
    EXPECT_EQ(controller->devices().size(), 1);
    awaitTask(controller->disconnectPrinter());
    controller->onClose();
    open();
    EXPECT_TRUE(controller->devices().isEmpty());
}

TEST_F(LabelPrinterTest, AFailedConnectionSaysSoAndChoosesNothing)
{
    open();
    // Without a connection type there is no way to reach the printer, so connecting must fail
    // whatever the address.
    const SavedPrinter noType{QStringLiteral("10.0.0.40"), QStringLiteral("Odd"), std::nullopt, std::nullopt,
        std::nullopt, std::nullopt};
    awaitTask(controller->connectToDevice(noType));
    EXPECT_FALSE(controller->isPrinterConnected());
    const QStringList toasts = Messenger::instance().history();
    // Two messages in order: first the cause, then the outcome. The count is asserted so that the
    // indexing below stays in range.
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_TRUE(toasts[0].startsWith(QStringLiteral("Printer connect error: ")));
    EXPECT_EQ(toasts[1], "Connection Failed");
}

} // namespace
