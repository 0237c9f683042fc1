// The scale pairing screen's controllers on scripted Bluetooth.
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "devices/screens/devices/controllers/classic_devices_controller.h"
#include "devices/screens/devices/controllers/le_devices_controller.h"
#include "devices/models/terminal_device.h"
#include "scale_fixture.h"
#include "support/scripted_le_scanner.h"

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

using platform::LeScanResult;

// One row of the filter table: results in the order they were heard, the search text, and the
// exact list expected, order included.
struct FilterCase
{
    const char *name;
    QList<LeScanResult> heard;
    QString query;
    QList<LeScanResult> shown;
};

TEST(LeScanFilter, StrongestKeptSearchedAndOrdered)
{
    // The first three share one remoteId, which is what makes them the same device to the filter.
    // Band has the same -60 as the stronger scale, so that the order between them falls to the
    // name.
    const LeScanResult scaleA{QStringLiteral("AB:CD:EF:00:00:01"), QStringLiteral("Kitchen Scale"), -70};
    const LeScanResult scaleAStronger{scaleA.remoteId, scaleA.name, -60};
    const LeScanResult scaleARenamed{scaleA.remoteId, QStringLiteral("Renamed"), -60};
    const LeScanResult band{QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Band"), -60};
    const LeScanResult nameless{QStringLiteral("99:88:77:66:55:44"), QString(), -80};
    // A later result replaces an earlier one only when it is strictly stronger: -60 after -70
    // does, while -60 after -60 keeps the first, name included. In the ordering row Band and
    // Kitchen Scale tie at -60 and go by name, with the nameless -80 last. The query " AB:CD " is
    // trimmed and matched against the id whatever its case.
    const QList<FilterCase> cases{
        {"laterStrongerReplaces", {scaleA, scaleAStronger}, {}, {scaleAStronger}},
        {"laterWeakerIgnored", {scaleAStronger, scaleA}, {}, {scaleAStronger}},
        {"equalKeepsTheFirst", {scaleAStronger, scaleARenamed}, {}, {scaleAStronger}},
        {"strongestFirstThenByName", {nameless, scaleAStronger, band}, {}, {band, scaleAStronger, nameless}},
        {"searchTrimmedAndLowerCased", {scaleA, band, nameless}, QStringLiteral(" AB:CD "), {scaleA}},
        {"searchByName", {scaleA, band, nameless}, QStringLiteral("kitchen"), {scaleA}},
        {"namelessFoundAsUnnamed", {scaleA, band, nameless}, QStringLiteral("unnamed"), {nameless}},
        {"nothingMatches", {scaleA, band}, QStringLiteral("printer"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LeDevicesController::filterScanResults(c.heard, c.query), c.shown);
    }
    // The search looks at this shown name, which is why "unnamed" finds a device that sent no
    // name.
    EXPECT_EQ(leDisplayName(nameless), "Unnamed BLE");
}

class LeDevicesTest : public ScaleFixture
{
protected:
    void SetUp() override
    {
        ScaleFixture::SetUp();
        Messenger::instance().clearHistory();
        // The pointer is taken before ownership moves to the controller, so scanner may be used
        // only while the controller is alive.
        auto owned = std::make_unique<ScriptedLeScanner>();
        scanner = owned.get();
        controller = std::make_unique<LeDevicesController>(std::move(owned));
    }

    void TearDown() override
    {
        // A test may already have called onClose, as the one about leaving does, so a second call
        // has to be harmless.
        controller->onClose();
        controller.reset();
        ScaleFixture::TearDown();
    }

    ScriptedLeScanner *scanner = nullptr;
    std::unique_ptr<LeDevicesController> controller;
};

TEST_F(LeDevicesTest, ResultsKeepComingAfterTheStartOfAScan)
{
    EXPECT_TRUE(controller->isScanning()); // busy from the start
    awaitTask(controller->startScan());
    // The busy flag covers only the start of the scan. It is down again while results still come
    // in, so it does not say that the scan has ended.
    EXPECT_FALSE(controller->isScanning());
    EXPECT_EQ(scanner->lastDuration, LeDevicesController::kScanDuration);
    EXPECT_FALSE(controller->hasScanResults());

    scanner->hear(QStringLiteral("AA:01"), QStringLiteral("Scale"), -70);
    scanner->hear(QStringLiteral("AA:02"), QString(), -50);
    EXPECT_TRUE(controller->hasScanResults());
    ASSERT_EQ(controller->filteredResultsModel()->rowCount(), 2);
    // Row 0 is the device heard second: -50 is stronger than -70, and its empty name is shown as
    // "Unnamed BLE".
    EXPECT_EQ(controller->filteredResultsModel()->index(0).data(ScanResultList::NameRole), "Unnamed BLE");

    controller->setSearchQuery(QStringLiteral("sca"));
    EXPECT_EQ(controller->filteredResults().size(), 1);
}

TEST_F(LeDevicesTest, WithTheAdapterOffATapOnRefreshOnlyToasts)
{
    // This scan runs with the adapter on and fills the list, so that the refused one has something
    // to leave in place.
    awaitTask(controller->startScan());
    scanner->hear(QStringLiteral("AA:01"), QStringLiteral("Scale"), -70);
    scanner->adapter = platform::AdapterState::Off;
    awaitTask(controller->startScan());
    // The history must hold exactly this one message, so the scan that did start may not have
    // raised a toast.
    EXPECT_EQ(Messenger::instance().history(), QStringList{trKey("scale_bluetooth_off")});
    // The adapter is checked before the scanner is asked, so the second tap does not reach it.
    EXPECT_EQ(scanner->starts, 1);
    EXPECT_EQ(controller->scanResults().size(), 1); // the list keeps what it showed
    EXPECT_FALSE(controller->isScanning());
}

// The reason a scan could not start stays on the screen from the first scan on,
// as a toast may pass while the screen is still coming in; a scan that starts clears it.
TEST_F(LeDevicesTest, TheAdaptersStateIsNotedWhereTheListIs)
{
    const struct
    {
        platform::AdapterState state;
        QString note;
    } cases[] = {{platform::AdapterState::Off, trKey("scale_bluetooth_off")},
                 {platform::AdapterState::Unavailable, trKey("scale_bluetooth_missing")},
                 {platform::AdapterState::On, QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        scanner->adapter = c.state;
        awaitTask(controller->startScan());
        EXPECT_EQ(controller->adapterNote(), c.note);
    }
}

TEST_F(LeDevicesTest, AScanThatCannotStartClearsTheBusyFlagQuietly)
{
    scanner->startFails = true;
    awaitTask(controller->startScan());
    EXPECT_FALSE(controller->isScanning());
    // Unlike an adapter that is off, a failing start raises no toast; awaiting the scan must not
    // throw either.
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
}

TEST_F(LeDevicesTest, ARunningScanIsStoppedBeforeTheNextAndWhenLeaving)
{
    awaitTask(controller->startScan());
    scanner->hear(QStringLiteral("AA:01"), QStringLiteral("Scale"), -70);
    awaitTask(controller->startScan());
    // The one stop belongs to the second startScan. The first had no running scan to end and must
    // not count.
    EXPECT_EQ(scanner->stops, 1);
    EXPECT_FALSE(controller->hasScanResults()); // emptied for the new scan
    controller->onClose();
    // Leaving stops the scan that the second start left running, which makes two.
    EXPECT_EQ(scanner->stops, 2);
}

TEST_F(LeDevicesTest, ComingBackFromTheTerminalScansAgain)
{
    Router::instance().setRoutes({RouteEntry{QStringLiteral("/devices"), nullptr, QStringLiteral("d.qml"), {}},
        RouteEntry{QStringLiteral("/terminal"), nullptr, QStringLiteral("t.qml"), {}}});
    Router::instance().offAll(QStringLiteral("/devices"));
    awaitTask(controller->startScan());
    scanner->hear(QStringLiteral("C4:7C"), QStringLiteral("Kitchen Scale"), -60);
    // The argument is a row of the list on show, here the only device heard. Its id and name
    // travel to the terminal as the route's arguments.
    controller->openTerminalAt(0);
    EXPECT_EQ(Router::instance().currentPath(), "/terminal");
    const auto device = TerminalDevice::fromArgument(Router::instance().arguments());
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->id, "C4:7C");
    EXPECT_EQ(device->name, "Kitchen Scale");

    // The controller starts the new scan by itself when the terminal is left. That happens some
    // time after back returns, hence the wait for the second start.
    Router::instance().back(true);
    ASSERT_TRUE(waitFor([&] { return scanner->starts == 2; }));
    EXPECT_FALSE(controller->hasScanResults());
    // The router is shared by the whole process, so its routes are cleared before another test
    // uses it.
    Router::instance().reset();
}

class ClassicDevicesTest : public ScaleFixture
{
protected:
    std::unique_ptr<ClassicDevicesController> controllerWith(std::function<void(ScriptedClassicDiscovery &)> script)
    {
        auto owned = std::make_unique<ScriptedClassicDiscovery>();
        discovery = owned.get();
        script(*discovery);
        return std::make_unique<ClassicDevicesController>(std::move(owned));
    }

    // Address and signal strength are joined, as in "00:11 -55", so that one comparison covers
    // order, duplicates and which strength was kept.
    static QStringList addresses(const ClassicDevicesController &c)
    {
        QStringList out;
        for (const auto &d : c.discoveredDevices())
            out << d.address + " " + QString::number(d.rssi);
        return out;
    }

    ScriptedClassicDiscovery *discovery = nullptr;
};

TEST_F(ClassicDevicesTest, BondedDevicesFirstThenDiscoveryOneEntryPerAddress)
{
    auto controller = controllerWith([](ScriptedClassicDiscovery &d) {
        d.bonded = {{QStringLiteral("00:11"), QStringLiteral("HC-05"), -40}};
    });
    awaitTask(controller->startScan());
    EXPECT_TRUE(controller->isDiscovering());
    // The order is part of the check: permission to connect is asked for before permission to
    // scan.
    EXPECT_EQ(discovery->asked, (QList<platform::ClassicDeviceDiscovery::Permission>{
                                    platform::ClassicDeviceDiscovery::Permission::Connect,
                                    platform::ClassicDeviceDiscovery::Permission::Scan}));
    discovery->find(QStringLiteral("00:22"), QStringLiteral("Scale"), -70);
    discovery->find(QStringLiteral("00:11"), QStringLiteral("HC-05"), -55);
    // The bonded device is found again at -55. It keeps its first place and takes the newer
    // strength although -40 was stronger, unlike the LE list, which keeps the strongest.
    EXPECT_EQ(addresses(*controller), (QStringList{"00:11 -55", "00:22 -70"}));
    discovery->finish();
    EXPECT_FALSE(controller->isDiscovering());
    controller->onClose();
    // Closing cancels even though discovery has already finished.
    EXPECT_EQ(discovery->cancels, 1);
}

TEST_F(ClassicDevicesTest, RefusalsStopBeforeDiscovery)
{
    struct Refusal
    {
        const char *name;
        std::function<void(ScriptedClassicDiscovery &)> script;
        // How often the user is asked to switch the adapter on: once in the two rows where it
        // starts off, not at all in the others.
        int enableRequests;
    };
    const QList<Refusal> cases{
        {"connectPermissionRefused", [](auto &d) { d.mayConnect = false; }, 0},
        {"scanPermissionRefused", [](auto &d) { d.mayScan = false; }, 0},
        {"adapterLeftOff", [](auto &d) { d.enabled = false; d.enableAnswer = false; }, 1},
        {"adapterSwitchFails", [](auto &d) { d.enabled = false; d.enableFails = true; }, 1},
        {"discoveryCannotStart", [](auto &d) { d.startFails = true; }, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = controllerWith(c.script);
        awaitTask(controller->startScan());
        EXPECT_FALSE(controller->isDiscovering());
        EXPECT_EQ(discovery->discoveries, 0);
        EXPECT_EQ(discovery->enableRequests, c.enableRequests);
    }

    // The counterpart to the refusals: the adapter starts off, the request to switch it on is
    // granted, and the same call goes on to discover.
    auto switchedOn = controllerWith([](auto &d) { d.enabled = false; });
    awaitTask(switchedOn->startScan());
    EXPECT_EQ(discovery->discoveries, 1);
}

} // namespace
} // namespace orvek::test
