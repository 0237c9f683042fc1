// The label printer, scale terminal and Bluetooth device screens load offscreen
// with data, without a QML warning, and their controls do what they say.
// With ORVEK_SCREENSHOT_DIR set, each screen is also saved as a PNG there (run
// under Xvfb with QT_QPA_PLATFORM=xcb to see the real rendering).
#include "app_startup.h"
#include "printers/services/printer_service.h"
#include "devices/scale/data/scale_hardware.h"
#include "core/storages/secure_storage.h"
#include "devices/screens/devices/controllers/le_devices_controller.h"
#include "printers/screens/label_printer/controllers/label_printer_controller.h"
#include "devices/screens/terminal/controllers/terminal_controller.h"
#include "support/await_task.h"
#include "support/qml_view_host.h"
#include "support/recording_spooler.h"
#include "support/scripted_ble_scanner.h"
#include "support/scripted_bluetooth_link.h"
#include "support/scripted_le_client.h"
#include "support/scripted_le_scanner.h"
#include "support/secure_store_fixture.h"
#include "support/tcp_scale_simulator.h"
#include "support/untranslated_texts.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

// Runs each screen against scripted hardware: the printer and scale singletons get doubles in
// SetUp, so no real device is needed. A test creates its controller with new, loads the page over
// it, usually calls onInit, then hands the controller to releaseControllerThenView and reads
// problems() last.
class ScaleViewsTest : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        auto spooler = std::make_unique<RecordingSpooler>();
        // Filled in before the spooler is moved away. This one name and the one network printer
        // the label printer tests save are the two devices those tests wait for.
        spooler->names = {QStringLiteral("Zebra GK420d")};
        PrinterService::instance().setTransport(
            std::make_unique<ReceiptPrinterTransport>(std::move(spooler), std::make_unique<ScriptedBleScanner>()));
        PrinterService::instance().setBluetoothLink(std::make_unique<ScriptedBluetoothLink>());
        auto client = std::make_unique<ScriptedLeClient>();
        le = client.get();
        ScaleHardware::instance().setLeClient(std::move(client));
    }

    void TearDown() override
    {
        // A passing test has already closed its page; this covers one that stopped at a failed
        // ASSERT, so that the page goes before the scale hardware behind it is reset.
        host.close();
        // The singleton outlives the fixture, so without a reset one test's scripted client and
        // state would carry into the next.
        ScaleHardware::instance().reset();
        SecureStoreFixture::TearDown();
    }

    // Shows a page at a phone-like 480 by 800. The controller stays the test's to delete. A failed
    // ASSERT here leaves only this helper, not the calling test, which goes on with whatever
    // item() then returns.
    void load(const QString &file, QObject *controller)
    {
        host.window.resize(480, 800);
        ASSERT_NE(host.show(file, {{QStringLiteral("controller"), QVariant::fromValue(controller)}}), nullptr)
            << host.error.toStdString();
    }

    // Searches by QObject parentage and gives null when there is no view or no such item. Rows
    // made by a list may hang elsewhere, so look for those with visibleCount or host.itemsNamed.
    QQuickItem *item(const char *objectName) const
    {
        return host.view ? host.view->findChild<QQuickItem *>(QString::fromLatin1(objectName)) : nullptr;
    }

    // Emits the signal itself instead of sending a mouse event, so it fires even on a disabled
    // button; tests check isEnabled separately. Handlers on the same thread have run by the time
    // this returns.
    static void press(QQuickItem *button) { QMetaObject::invokeMethod(button, "clicked"); }

    // The scale's scan screen over a scripted scan, its first scan started.
    LeDevicesController *openScan(ScriptedLeScanner *&scanner)
    {
        auto owned = std::make_unique<ScriptedLeScanner>();
        // Taken before ownership moves into the controller's constructor, so the test can go on
        // feeding the scan. Don't use it once the controller is released.
        scanner = owned.get();
        auto *controller = new LeDevicesController(std::move(owned));
        load(QStringLiteral("devices/screens/devices/views/DevicesView.qml"), controller);
        // The page is already bound when the scan starts, so it sees the scanning state change.
        // Callers wait for isScanning to drop before they go on.
        controller->onInit();
        return controller;
    }

    // Delegates hang in the visual tree, not always below the view as QObjects.
    static int visibleCount(QQuickItem *root, const QString &objectName)
    {
        // isVisible also takes the ancestors into account, so a mark inside a hidden tab or row
        // counts 0 even if its own visible flag is set. The root itself is counted too.
        int count = root->objectName() == objectName && root->isVisible() ? 1 : 0;
        for (QQuickItem *child : root->childItems())
            count += visibleCount(child, objectName);
        return count;
    }
    // Call only after a successful load, because the count starts by reading the view itself.
    int visibleCount(const char *objectName) const { return visibleCount(host.view, QString::fromLatin1(objectName)); }

    void screenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(400); // the page's enter animations, for the picture only
        QDir().mkpath(folder);
        // A picture that can't be written, for instance because the folder could not be made,
        // fails the test but lets it run on.
        EXPECT_TRUE(host.window.grabWindow().save(folder + u'/' + name + QStringLiteral(".png")));
    }

    // Leaving a route releases its controller while the page still shows.
    void releaseControllerThenView(Controller *controller)
    {
        // The order matters: the controller goes first, then settling lets the page's bindings run
        // again without it, and only then is the page closed. A binding that can't cope with a
        // missing controller warns in that gap. Pointers to the controller, and to items of the
        // page, are dead afterwards.
        controller->onClose();
        delete controller;
        host.settle();
        host.close();
    }

    // Read this after releaseControllerThenView, so that warnings raised while the page loses its
    // controller count as well.
    QStringList problems() const { return host.problems(); }

    QmlViewHost host;
    ScriptedLeClient *le = nullptr;
};

// In Arabic the label printer screen's title and both tabs, the network form's
// captions and example names among them, read through the tables.
TEST_F(ScaleViewsTest, LabelPrinterViewReadsInArabic)
{
    // Must exist before the page loads and live to the end of the test, as the page and the trKey
    // calls below have to agree on the language.
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    awaitTask(SecureStorage::saveLabelNetworkPrinters({{{"name", "Warehouse"}, {"ip", "10.0.0.20"}}}));
    auto *controller = new LabelPrinterController;
    load(QStringLiteral("printers/screens/label_printer/views/LabelPrinterView.qml"), controller);
    controller->onInit();
    // Both conditions are needed: the list may be full while the scan still runs, and the page
    // would then be read in its scanning state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->devices().size() == 2 && !controller->isScanning(); }));
    host.settle();
    // Only texts now on show are read, so each tab adds its own findings to this list, and the one
    // check near the end reports them all together.
    QStringList english = untranslatedTextsShown(host.view, arabic.faults);
    EXPECT_TRUE(showsText(host.view, trKey("label_printer")));
    // Only the end is compared, so the button may carry something in front of its caption.
    EXPECT_TRUE(item("printSampleButton")->property("text").toString().endsWith(trKey("print_sample")));
    EXPECT_TRUE(item("disconnectButton")->property("text").toString().endsWith(trKey("device_disconnect")));
    item("tabs")->setProperty("currentIndex", 1);
    host.settle();
    english.append(untranslatedTextsShown(host.view, arabic.faults));
    EXPECT_TRUE(showsText(host.view, trKey("label_printer_name_examples")));
    EXPECT_TRUE(showsText(host.view, trKey("printer_ip_address")));
    screenshot(QStringLiteral("label-printer-network-arabic"));
    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    releaseControllerThenView(controller);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// Follows one connection through the page: nothing chosen, the first device connected, then
// disconnected from the other tab, with the buttons and the selection mark checked at each stage.
TEST_F(ScaleViewsTest, LabelPrinterView)
{
    awaitTask(SecureStorage::saveLabelNetworkPrinters({{{"name", "Warehouse"}, {"ip", "10.0.0.20"}}}));
    auto *controller = new LabelPrinterController;
    load(QStringLiteral("printers/screens/label_printer/views/LabelPrinterView.qml"), controller);
    controller->onInit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->devices().size() == 2 && !controller->isScanning(); }));

    QQuickItem *printSample = item("printSampleButton");
    QQuickItem *disconnect = item("disconnectButton");
    ASSERT_TRUE(printSample && disconnect);
    EXPECT_FALSE(printSample->isEnabled());
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_EQ(visibleCount("selectedMark"), 0);

    // Awaiting the task completes the connection; the settle after it lets the page's bindings
    // catch up before they are read.
    awaitTask(controller->connectToDevice(controller->devices().first()));
    host.settle();
    EXPECT_TRUE(printSample->isEnabled());
    EXPECT_TRUE(disconnect->isEnabled());
    EXPECT_EQ(visibleCount("selectedMark"), 1);
    screenshot(QStringLiteral("label-printer"));

    item("tabs")->setProperty("currentIndex", 1);
    host.settle();
    EXPECT_FALSE(item("refreshButton")->isVisible()); // no refresh on the Network tab
    screenshot(QStringLiteral("label-printer-network"));

    press(disconnect);
    // The press may return before the printer has let go, so wait for the controller's state
    // before reading the buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isPrinterConnected(); }));
    host.settle();
    EXPECT_FALSE(printSample->isEnabled());
    EXPECT_EQ(visibleCount("selectedMark"), 0);
    releaseControllerThenView(controller);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ScaleViewsTest, TerminalView)
{
    TcpScaleSimulator scale;
    // The simulator has to be listening first, because its port is written into the saved device
    // that the controller is to connect to.
    ASSERT_TRUE(scale.start());
    awaitTask(SecureStorage().saveDevice(QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("tcp"),
        nlohmann::ordered_json{{"host", "127.0.0.1"}, {"port", scale.port()}}));
    auto *controller = new TerminalController;
    load(QStringLiteral("devices/screens/terminal/views/TerminalView.qml"), controller);
    controller->onInit();

    QQuickItem *connect = item("connectButton");
    ASSERT_TRUE(connect);
    // The match is case-sensitive, so "Disconnect", with its small c, would not pass here. The
    // check really tells the two captions apart.
    EXPECT_TRUE(connect->property("text").toString().contains(QStringLiteral("Connect")));
    press(connect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isConnected(); }));
    host.settle();
    EXPECT_TRUE(connect->property("text").toString().contains(QStringLiteral("Disconnect")));

    QQuickItem *field = item("commandField");
    field->setProperty("text", QStringLiteral("   "));
    press(item("sendButton"));
    EXPECT_EQ(field->property("text").toString(), "   "); // nothing to send, nothing cleared
    field->setProperty("text", QStringLiteral("  P  "));
    press(item("sendButton"));
    EXPECT_TRUE(field->property("text").toString().isEmpty());
    // The field clears at once, but the command travels over a socket, hence the wait. An exact
    // match on one "P" proves two things: "  P  " was trimmed, and the press with only spaces sent
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scale.commands() == QStringList{"P"}; }));

    for (const char *line : {"S D   0.215 kg", "S D   0.480 kg", "S S   0.500 kg"})
        scale.sendLine(QString::fromLatin1(line));
    // The scale sends three lines here, yet five rows are expected: the log also holds two entries
    // that are not among these lines.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->logs()->rowCount() == 5; }));
    host.settle();
    EXPECT_EQ(item("console")->property("count").toInt(), 5);
    screenshot(QStringLiteral("terminal"));

    releaseControllerThenView(controller);
    // Deleting the controller must also drop its socket. The simulator learns of that through the
    // event loop, so the count is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scale.openConnections() == 0; }));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ScaleViewsTest, DevicesView)
{
    ScriptedLeScanner *scanner = nullptr;
    LeDevicesController *controller = openScan(scanner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isScanning(); }));
    scanner->hear(QStringLiteral("C4:7C:8D:6A:1B:02"), QStringLiteral("Kitchen Scale"), -58);
    scanner->hear(QStringLiteral("D0:39:72:B7:AF:11"), QStringLiteral("HM-10 Scale"), -71);
    scanner->hear(QStringLiteral("5A:11:0E:42:90:3C"), QString(), -88);
    // The first address again with a weaker signal. Four reports from three addresses make three
    // rows, so a repeat updates its row instead of adding one, and the nameless device still gets
    // a row.
    scanner->hear(QStringLiteral("C4:7C:8D:6A:1B:02"), QStringLiteral("Kitchen Scale"), -64);
    host.settle();
    QQuickItem *list = item("deviceList");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), 3);
    screenshot(QStringLiteral("devices"));

    // Spaces around the text and letter case are ignored, so this leaves the one "Kitchen Scale"
    // row. The next search, "printer", matches no row and empties the list.
    item("searchField")->setProperty("text", QStringLiteral("  KITCHEN "));
    host.settle();
    EXPECT_EQ(list->property("count").toInt(), 1);
    item("searchField")->setProperty("text", QStringLiteral("printer"));
    host.settle();
    EXPECT_EQ(list->property("count").toInt(), 0);

    releaseControllerThenView(controller);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// In Arabic the scale's screens read through the tables to the last word: the scan
// with a scale heard (its signal in the screen's digits), the scan that cannot start
// for want of Bluetooth, and the terminal's controls.
TEST_F(ScaleViewsTest, ScaleScreensReadInArabic)
{
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    ScriptedLeScanner *scanner = nullptr;
    LeDevicesController *controller = openScan(scanner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isScanning(); }));
    scanner->hear(QStringLiteral("C4:7C:8D:6A:1B:02"), QStringLiteral("Kitchen Scale"), -58);
    host.settle();
    QStringList english = untranslatedTextsShown(host.view, arabic.faults);
    EXPECT_TRUE(showsText(host.view, trKey("scale_devices_title")));
    EXPECT_TRUE(showsText(host.view, trKey("scale_other_scales_note")));
    EXPECT_EQ(item("searchField")->property("placeholderText").toString(), trKey("scale_search_devices"));
    // The label belongs to a list row, so it is looked up through the host; value(0) gives null
    // instead of failing when no row is there.
    QQuickItem *strength = host.itemsNamed(QStringLiteral("signalStrength")).value(0);
    ASSERT_NE(strength, nullptr);
    const QString signal = strength->property("text").toString();
    // The scale was heard at -58, so the label must hold 58 in Arabic-Indic digits. Only the
    // digits are checked, not the sign or unit.
    EXPECT_TRUE(signal.contains(QString::fromUtf8("٥٨"))) << signal.toStdString();
    screenshot(QStringLiteral("devices-arabic"));

    // Changed only after the first scan has ended, so the list was read with Bluetooth present and
    // the next startScan meets the missing adapter.
    scanner->adapter = platform::AdapterState::Unavailable;
    awaitTask(controller->startScan());
    host.settle();
    EXPECT_EQ(item("adapterNote")->property("text").toString(), trKey("scale_bluetooth_missing"));
    english.append(untranslatedTextsShown(host.view, arabic.faults));
    releaseControllerThenView(controller);

    // The same host shows the second page, so the first had to be released before this. Without
    // onInit the controls are read as they are before any connection, with the button offering to
    // connect.
    auto *terminal = new TerminalController;
    load(QStringLiteral("devices/screens/terminal/views/TerminalView.qml"), terminal);
    host.settle();
    english.append(untranslatedTextsShown(host.view, arabic.faults));
    EXPECT_TRUE(showsText(host.view, trKey("scale_terminal_title")));
    EXPECT_TRUE(item("connectButton")->property("text").toString().endsWith(trKey("scale_connect")));
    EXPECT_TRUE(item("tareButton")->property("text").toString().endsWith(trKey("scale_tare")));
    EXPECT_EQ(item("commandField")->property("placeholderText").toString(), trKey("scale_type_command"));
    screenshot(QStringLiteral("terminal-arabic"));
    releaseControllerThenView(terminal);

    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
