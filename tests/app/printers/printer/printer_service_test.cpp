/*
 * Runs PrinterService end to end and checks both what reaches the printer and what the staff are
 * told. A job goes in through printBytes() and comes out at the recording spooler, the scripted
 * Bluetooth link, a PrinterSimulator over TCP or, for a screen printer, the secure store. Each
 * failure is checked by its answer and its toast. The later tests cover connecting, disconnecting,
 * start-up and the saved network entries, where the store holds the result.
 */
#include "printers/services/printer_service.h"

#include "core/messenger.h"
#include "core/storages/secure_storage.h"
#include "printer_test_rig.h"
#include "support/await_task.h"
#include "support/printer_simulator.h"

#include <gtest/gtest.h>
#include <ostream>
#include <qcoro/qcorotask.h>

using namespace orvek;
using orvek::test::awaitTask;
using orvek::test::PrinterSimulator;
using orvek::test::screenPrinter;

namespace {

SavedPrinter printerOf(std::optional<PrinterConnectionType> type, std::optional<QString> address,
    std::optional<QString> name = QStringLiteral("Counter"))
{
    SavedPrinter p;
    p.connectionType = type;
    p.address = std::move(address);
    p.name = std::move(name);
    return p;
}

// The rig clears the history before each test, so comparing the whole list also proves that no
// further toast was shown.
QStringList toasts()
{
    return Messenger::instance().history();
}

class PrinterServiceTest : public orvek::test::PrinterTestRig
{
protected:
    // Waits for the print coroutine to finish, so a test can check toasts and recorded output
    // right after the call.
    bool print(std::optional<SavedPrinter> printer, QByteArray bytes, std::optional<QString> screen = std::nullopt,
        std::optional<QString> zpl = std::nullopt)
    {
        return awaitTask(PrinterService::instance().printBytes(
            std::move(printer), std::move(bytes), std::move(screen), std::move(zpl)));
    }
    PrinterService &service = PrinterService::instance();
};

TEST_F(PrinterServiceTest, NoPrinterTouchesNothing)
{
    EXPECT_FALSE(print(std::nullopt, "x"));
    EXPECT_EQ(toasts(), QStringList{"No printer connected"});
    EXPECT_TRUE(spooler->documents.isEmpty());
    EXPECT_TRUE(bluetooth->connectAttempts.isEmpty());
}

TEST_F(PrinterServiceTest, ScreenPrinterStoresThePreviewAndReplacesTheLastOne)
{
    // The whole address is the key of the preview, and a second print under it overwrites the
    // first. The bytes are not used, only the screen text.
    const auto screen = screenPrinter(QStringLiteral("till-1 - 1700000000000"));
    EXPECT_TRUE(print(screen, "ignored", QStringLiteral("Bill 1")));
    EXPECT_TRUE(print(screen, "ignored", QStringLiteral("Bill 2")));
    EXPECT_EQ(awaitTask(SecureStorage::getScreenPreview(*screen.address)), QStringLiteral("Bill 2"));
    EXPECT_EQ(toasts(), (QStringList{"Preview printed", "Preview printed"}));
}

TEST_F(PrinterServiceTest, ScreenPrinterWithoutContentStoresEmptyText)
{
    const auto screen = screenPrinter(QStringLiteral("till-2"));
    EXPECT_TRUE(print(screen, "x"));
    EXPECT_EQ(awaitTask(SecureStorage::getScreenPreview(QStringLiteral("till-2"))), QString());
    EXPECT_EQ(toasts(), QStringList{"Preview printed"});
}

// The connection type decides before the name does: a USB printer called "Screen Printer" gets its
// bytes through the spooler, and no preview toast appears.
TEST_F(PrinterServiceTest, PrinterNamedScreenPrinterButUsbIsAnOrdinaryUsbPrinter)
{
    spooler->names = {QStringLiteral("Screen Printer")};
    const auto usb =
        printerOf(PrinterConnectionType::USB, QStringLiteral("Screen Printer"), QStringLiteral("Screen Printer"));
    EXPECT_TRUE(print(usb, "\x1B@hello"));
    ASSERT_EQ(spooler->documents.size(), 1);
    EXPECT_EQ(spooler->documents[0].bytes, QByteArray("\x1B@hello"));
    EXPECT_EQ(spooler->documents[0].name, QStringLiteral("ESC/POS Print Job"));
    EXPECT_TRUE(toasts().isEmpty());
}

// The ZPL text replaces the bytes for a network printer only. USB and Bluetooth printers get the
// plain bytes even when ZPL is passed along.
TEST_F(PrinterServiceTest, ZplGoesToNetworkPrintersOnlyAsUtf8Text)
{
    PrinterSimulator label;
    ASSERT_TRUE(label.start());
    useNetworkPrinterPort(label.port());
    EXPECT_TRUE(print(printerOf(PrinterConnectionType::NETWORK, label.host()), "bytes", std::nullopt,
        QStringLiteral("^XA^FDCafé^FS^XZ")));
    // The simulator receives on its own side of the connection, so the job must be complete there
    // before it is read.
    ASSERT_TRUE(label.waitForCompletedJobs(1));
    // The accented letter travels as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(label.lastJob(), QByteArray("^XA^FDCaf\xC3\xA9^FS^XZ"));

    spooler->names = {QStringLiteral("Zebra")};
    EXPECT_TRUE(print(printerOf(PrinterConnectionType::USB, QStringLiteral("Zebra"), QStringLiteral("Zebra")), "bytes",
        std::nullopt, QStringLiteral("^XA^XZ")));
    ASSERT_EQ(spooler->documents.size(), 1);
    EXPECT_EQ(spooler->documents[0].bytes, QByteArray("bytes"));

    bluetooth->reachable = {QStringLiteral("AA:BB:CC:DD:EE:FF")};
    EXPECT_TRUE(print(printerOf(PrinterConnectionType::BLE, QStringLiteral("AA:BB:CC:DD:EE:FF")), "bytes", std::nullopt,
        QStringLiteral("^XA^XZ")));
    EXPECT_EQ(bluetooth->received(), QByteArray("bytes"));
}

struct NetworkFailure
{
    const char *name;
    PrinterSimulator::Mode mode;
    // Ten bytes are enough when the connection itself fails. The failures during sending need many
    // megabytes, because a small job could fit into the socket buffers and look sent before the
    // printer's silence or hang-up was noticed.
    qsizetype payload;
    const char *toast;

    friend void PrintTo(const NetworkFailure &c, std::ostream *os) { *os << c.name; }
};

// The fixture already derives from a plain test class, so the parameter comes in through
// WithParamInterface instead of TestWithParam.
class NetworkPrintFailure : public PrinterServiceTest, public ::testing::WithParamInterface<NetworkFailure>
{};

// The staff see one fixed message per failure, and the caller learns nothing came out.
TEST_P(NetworkPrintFailure, ShowsItsToastAndAnswersFalse)
{
    PrinterSimulator printer(GetParam().mode);
    ASSERT_TRUE(printer.start());
    useNetworkPrinterPort(printer.port());
    EXPECT_FALSE(print(printerOf(PrinterConnectionType::NETWORK, printer.host()), QByteArray(GetParam().payload, 'x')));
    EXPECT_EQ(toasts(), QStringList{GetParam().toast});
}

// Never answering and no longer reading end in the same toast, and the rig's 500 ms time-outs keep
// both rows short.
INSTANTIATE_TEST_SUITE_P(Printers, NetworkPrintFailure,
    ::testing::Values(NetworkFailure{"switchedOff", PrinterSimulator::Mode::Refuse, 10, "Printer connection refused."},
        NetworkFailure{"neverAnswers", PrinterSimulator::Mode::Unresponsive, 10, "Printer connection timed out."},
        NetworkFailure{"stopsReading", PrinterSimulator::Mode::Hang, 64 * 1024 * 1024, "Printer connection timed out."},
        NetworkFailure{
            "hangsUpMidJob", PrinterSimulator::Mode::CloseEarly, 16 * 1024 * 1024, "Unable to connect to printer."}),
    [](const auto &info) { return std::string(info.param.name); });

// Each type needs its own field: a network printer its address, a USB printer its name. The
// address "USB1" does not stand in for the missing name.
TEST_F(PrinterServiceTest, MissingAddressOrNameCannotConnect)
{
    EXPECT_FALSE(print(printerOf(PrinterConnectionType::NETWORK, std::nullopt), "x"));
    EXPECT_FALSE(print(printerOf(PrinterConnectionType::USB, QStringLiteral("USB1"), std::nullopt), "x"));
    EXPECT_EQ(toasts(), (QStringList{"Unable to connect to printer.", "Unable to connect to printer."}));
}

TEST_F(PrinterServiceTest, UnknownTypeAndEmptyPayloadSendNothing)
{
    PrinterSimulator printer;
    ASSERT_TRUE(printer.start());
    useNetworkPrinterPort(printer.port());
    EXPECT_FALSE(print(printerOf(std::nullopt, printer.host()), "x"));
    EXPECT_FALSE(print(printerOf(PrinterConnectionType::NETWORK, printer.host()), QByteArray()));
    EXPECT_EQ(toasts(), (QStringList{"Unknown printer connection type", "Nothing to print."}));
    // The simulator was up and reachable for both jobs, so zero connections shows that they were
    // refused before any attempt to connect.
    EXPECT_EQ(printer.connectionCount(), 0);
}

TEST_F(PrinterServiceTest, RefusedSpoolerJobIsReportedNotSwallowed)
{
    spooler->names = {};
    EXPECT_FALSE(print(printerOf(PrinterConnectionType::USB, QStringLiteral("Gone"), QStringLiteral("Gone")), "x"));
    EXPECT_EQ(toasts(), QStringList{"Unable to connect to printer."});
}

TEST_F(PrinterServiceTest, BluetoothPrinterOutOfReachIsNotPrintedTo)
{
    EXPECT_FALSE(print(printerOf(PrinterConnectionType::BLE, QStringLiteral("11:22:33:44:55:66")), "x"));
    EXPECT_EQ(toasts(), QStringList{"Unable to connect to printer."});
    EXPECT_TRUE(bluetooth->packets.isEmpty());
}

TEST_F(PrinterServiceTest, BluetoothJobGoesToTheRequestedPrinterInMtuPackets)
{
    const QString bill = QStringLiteral("AA:AA:AA:AA:AA:AA");
    const QString kitchen = QStringLiteral("BB:BB:BB:BB:BB:BB");
    bluetooth->reachable = {bill, kitchen};
    // The link starts out on the other printer. Without a switch to the requested address, the
    // kitchen ticket would come out at the bill printer.
    awaitTask(bluetooth->connectTo(bill));
    const QByteArray ticket(50, 'k');
    EXPECT_TRUE(print(printerOf(PrinterConnectionType::BLE, kitchen), ticket));
    EXPECT_EQ(bluetooth->linkedAddress, kitchen);
    EXPECT_EQ(bluetooth->packets.size(), 3); // 20 + 20 + 10 on a default link
    // Joined together, the packets must give back the 50 bytes, with none lost or added.
    EXPECT_EQ(bluetooth->received(), ticket);
}

TEST_F(PrinterServiceTest, ConnectStoresOnlyWhatItCouldLink)
{
    // Unreachable Bluetooth printer: not stored, not reported as connected.
    EXPECT_FALSE(
        awaitTask(service.connect(printerOf(PrinterConnectionType::BLE, QStringLiteral("11:22:33:44:55:66")))));
    EXPECT_FALSE(awaitTask(SecureStorage::getPrinter()).has_value());
    // No type: refused with its reason.
    EXPECT_FALSE(awaitTask(service.connect(printerOf(std::nullopt, QStringLiteral("10.0.0.9")))));
    EXPECT_FALSE(awaitTask(SecureStorage::getPrinter()).has_value());
    ASSERT_EQ(toasts().size(), 2);
    for (const auto &text : toasts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("Printer connect error: "))) << text.toStdString();

    const auto network = printerOf(PrinterConnectionType::NETWORK, QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(awaitTask(service.connect(network)));
    EXPECT_EQ(awaitTask(SecureStorage::getPrinter()), network);
    const auto screen = screenPrinter(QStringLiteral("till"));
    // The second argument stores the printer as the label printer, in a place of its own.
    EXPECT_TRUE(awaitTask(service.connect(screen, true)));
    EXPECT_EQ(awaitTask(SecureStorage::getLabelPrinter()), screen);

    // Disconnecting the main printer clears only its own record; the label printer stays stored.
    awaitTask(service.disconnect(network));
    EXPECT_FALSE(awaitTask(SecureStorage::getPrinter()).has_value());
    EXPECT_EQ(awaitTask(SecureStorage::getLabelPrinter()), screen);
}

TEST_F(PrinterServiceTest, InitWithDamagedStoredPrinterShowsOneToast)
{
    // Writes the raw text under the key that init() reads, since savePrinter() would only store a
    // well-formed record.
    awaitTask(SecureStorage::writeText(QStringLiteral("full_printer"), QStringLiteral("{not json")));
    awaitTask(service.init());
    EXPECT_EQ(toasts(), QStringList{"Printer init failed"});
}

TEST_F(PrinterServiceTest, InitRelinksTheStoredBluetoothPrinter)
{
    const QString address = QStringLiteral("AA:AA:AA:AA:AA:AA");
    bluetooth->reachable = {address};
    // Saved straight to the store rather than through connect(), so the link seen afterwards can
    // only come from init().
    awaitTask(SecureStorage::savePrinter(printerOf(PrinterConnectionType::BLE, address)));
    awaitTask(service.init());
    EXPECT_EQ(bluetooth->linkedAddress, address);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(PrinterServiceTest, NetworkEntriesAppendOrReplaceTheFirstMatch)
{
    using orvek::TextMap;
    awaitTask(service.addNetworkPrinter(QStringLiteral("10.0.0.1"), QStringLiteral("Bar")));
    awaitTask(service.addNetworkPrinter(QStringLiteral("10.0.0.1"), QStringLiteral("Bar 2")));
    // An old ip that no entry holds: appended.
    awaitTask(service.addNetworkPrinter(
        QStringLiteral("10.0.0.3"), QStringLiteral("Grill"), false, QStringLiteral("10.9.9.9")));
    // Two entries hold the old ip: only the first changes.
    awaitTask(service.addNetworkPrinter(
        QStringLiteral("10.0.0.2"), QStringLiteral("Kitchen"), false, QStringLiteral("10.0.0.1")));
    const auto entries = awaitTask(SecureStorage::getSavedNetworkPrinters());
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], (TextMap{{"name", "Kitchen"}, {"ip", "10.0.0.2"}}));
    EXPECT_EQ(entries[1], (TextMap{{"name", "Bar 2"}, {"ip", "10.0.0.1"}}));
    EXPECT_EQ(entries[2], (TextMap{{"name", "Grill"}, {"ip", "10.0.0.3"}}));
    // Label entries live apart.
    awaitTask(service.addNetworkPrinter(QStringLiteral("10.0.1.1"), QStringLiteral("Labels"), true));
    EXPECT_EQ(awaitTask(SecureStorage::getSavedLabelNetworkPrinters()).size(), 1);
    EXPECT_EQ(awaitTask(SecureStorage::getSavedNetworkPrinters()).size(), 3);
}

} // namespace
