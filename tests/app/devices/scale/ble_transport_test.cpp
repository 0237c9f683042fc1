// The Bluetooth LE transport on a scripted client: which characteristics carry
// the scale, how the link comes up, and what passes.
#include "devices/scale/data/transports/ble_transport.h"
#include "scale_fixture.h"
#include "support/task_failure.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

using platform::LeCharacteristicInfo;
using platform::LeCharacteristicRef;
using platform::LeServiceInfo;

// QUuid gives a null id for text it cannot parse, so a mistyped constant would show up as a null
// UUID and not as an error.
QUuid uuid(const char *text)
{
    return QUuid(QString::fromLatin1(text));
}

const QUuid kScaleService = uuid("0000ffe0-0000-1000-8000-00805f9b34fb");
const QUuid kScaleData = uuid("0000ffe1-0000-1000-8000-00805f9b34fb");
const QUuid kBattery = uuid("0000180f-0000-1000-8000-00805f9b34fb");
const QUuid kBatteryLevel = uuid("00002a19-0000-1000-8000-00805f9b34fb");
// Both the vendor service and the scale service carry this one, so a match on it alone does not
// tell the two apart.
const QUuid kVendorWrite = uuid("6e400002-b5a3-f393-e0a9-e50e24dcca9e");

LeCharacteristicInfo characteristic(QUuid id, bool notify, bool write)
{
    return {id, notify, write, {}};
}

// One row of the choice table. A LeCharacteristicRef is a pair of positions, first the service in
// the list and then the characteristic within that service, so reordering either list changes the
// expected pairs.
struct ChoiceCase
{
    const char *name;
    QList<LeServiceInfo> services;
    std::optional<QString> serviceUuid;
    std::optional<QString> notifyUuid;
    LeCharacteristicRef notify;
    LeCharacteristicRef write;
    // Null means that a choice is expected. Otherwise this is the exact error text, and the two
    // references above are not looked at.
    const char *failure = nullptr;
};

TEST(ScaleCharacteristicChoice, PrefersTheConfiguredServiceThenAnyThatFits)
{
    const auto battery = LeServiceInfo{kBattery, {characteristic(kBatteryLevel, true, false)}};
    const auto vendor = LeServiceInfo{uuid("6e400001-b5a3-f393-e0a9-e50e24dcca9e"),
        {characteristic(kVendorWrite, false, true)}};
    // The write-only characteristic comes first on purpose. The notify choice must skip it and
    // land on position 1, while the write choice stops at position 0 although kScaleData takes
    // writes too.
    const auto scale = LeServiceInfo{kScaleService,
        {characteristic(kVendorWrite, false, true), characteristic(kScaleData, true, true)}};
    const QString full = QStringLiteral("0000ffe0-0000-1000-8000-00805f9b34fb");

    // With {battery, scale}, {1, 1} is kScaleData, {1, 0} is kVendorWrite and {0, 0} is the
    // battery level. A service UUID without a notify UUID does not narrow the notify choice, which
    // stays at the battery level. A service UUID that cannot be read drops back to the first of
    // any, even though "ffe1" is present in the scale service. With no services at all the notify
    // error is the one reported.
    const QList<ChoiceCase> cases{
        {"configuredServiceAndNotify", {battery, scale}, full, QStringLiteral("0000ffe1-0000-1000-8000-00805f9b34fb"),
            {1, 1}, {1, 0}},
        {"shortFormsEqualTheirFullForm", {battery, scale}, QStringLiteral("ffe0"), QStringLiteral("FFE1"), {1, 1}, {1, 0}},
        {"bracedUpperCaseForm", {battery, scale}, QStringLiteral("{0000FFE0-0000-1000-8000-00805F9B34FB}"),
            QStringLiteral("ffe1"), {1, 1}, {1, 0}},
        {"serviceAbsentFallsBackToFirstOfAny", {battery, vendor}, full, QStringLiteral("ffe1"), {0, 0}, {1, 0}},
        {"noConfigurationFirstOfAny", {battery, scale}, std::nullopt, std::nullopt, {0, 0}, {1, 0}},
        {"noNotifyUuidStillTakesTheServicesWrite", {battery, scale}, QStringLiteral("ffe0"), std::nullopt, {0, 0},
            {1, 0}},
        {"unreadableUuidMatchesNothing", {battery, scale}, QStringLiteral("scale"), QStringLiteral("ffe1"), {0, 0},
            {1, 0}},
        {"nothingNotifies", {vendor}, std::nullopt, std::nullopt, {}, {}, "No notify characteristic found"},
        {"nothingTakesWrites", {battery}, std::nullopt, std::nullopt, {}, {}, "No write characteristic found"},
        {"noServices", {}, full, std::nullopt, {}, {}, "No notify characteristic found"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const auto chosen = chooseScaleCharacteristics(c.services, c.serviceUuid, c.notifyUuid);
            // Reaching this line means nothing was thrown, so a row that names a failure must fail
            // here.
            EXPECT_EQ(c.failure, nullptr);
            EXPECT_EQ(chosen.notify, c.notify);
            EXPECT_EQ(chosen.write, c.write);
        } catch (const ScaleLinkError &error) {
            // An unexpected error ends the whole test with its text, and the rows after it do not
            // run.
            ASSERT_NE(c.failure, nullptr) << error.what();
            EXPECT_STREQ(error.what(), c.failure);
        }
    }
}

class BleTransportTest : public ScaleFixture
{
protected:
    // The link is configured with the short UUID forms, and each of its time-outs is 300 ms so
    // that a test waiting for one ends quickly. The tests fill le->defaultScript before they call
    // this.
    std::unique_ptr<BleTransport> transport(const QString &id = QStringLiteral("AA:BB:CC:00:11:22"))
    {
        return std::make_unique<BleTransport>(*le, id, QStringLiteral("ffe0"), QStringLiteral("ffe1"),
            ScaleTimeouts{300ms, 300ms, 300ms, 300ms});
    }
    // Each entry of the spy is the argument list of one emission; the bytes are its first
    // argument.
    static QList<QByteArray> chunksOf(const QSignalSpy &spy)
    {
        QList<QByteArray> chunks;
        for (const auto &arguments : spy)
            chunks << arguments.at(0).toByteArray();
        return chunks;
    }
};

TEST_F(BleTransportTest, ADeviceAlreadyConnectedIsNotConnectedAgain)
{
    le->defaultScript.startsConnected = true;
    le->defaultScript.services = serialScaleServices();
    auto link = transport();
    awaitTask(link->connectLink());
    ASSERT_NE(le->last(), nullptr);
    // The connect step is skipped, but the rest of connectLink still has to run: the device must
    // end up notifying on the scale's characteristic.
    EXPECT_EQ(le->last()->connectCalls, 0);
    EXPECT_EQ(le->last()->notifying, (LeCharacteristicRef{0, 0}));
}

TEST_F(BleTransportTest, ConnectsWithItsTimeOutAndWaitsForALateConnection)
{
    le->defaultScript.services = serialScaleServices();
    le->defaultScript.connectsLate = true;
    auto link = transport();
    bool up = false;
    // The lambda captures nothing and takes references instead, because captures live in the
    // closure object and not in the coroutine's frame. Both locals are declared before the task
    // and so outlive it.
    auto connectThenMark = [](BleTransport &transport, bool &done) -> QCoro::Task<> {
        auto connecting = transport.connectLink();
        co_await connecting;
        done = true;
    };
    // A QCoro task runs at once up to its first suspension, so the device has been made and its
    // connect called by the time this returns.
    auto connecting = connectThenMark(*link, up);
    ASSERT_NE(le->last(), nullptr);
    EXPECT_EQ(le->last()->connectTimeout, 300ms);
    // The connect call coming back is not enough; the link counts as up only once the device
    // reports that it is connected.
    EXPECT_FALSE(up);
    le->last()->becomeConnected();
    EXPECT_TRUE(waitFor([&] { return up; }));
}

TEST_F(BleTransportTest, ADeviceThatNeverConnectsTimesOut)
{
    le->defaultScript.services = serialScaleServices();
    le->defaultScript.connectsLate = true;
    auto link = transport();
    // This is the transport's own 300 ms limit at work: the scripted device neither connects nor
    // fails.
    EXPECT_STREQ(failureOf<ScaleLinkError>(link->connectLink()).what(), "BLE connection timed out");

    le->defaultScript.connectsLate = false;
    // A failure raised by the device reaches the caller with its text unchanged, not turned into
    // the time-out message.
    le->defaultScript.connectFailure = QStringLiteral("Device not found");
    auto unreachable = transport();
    EXPECT_STREQ(failureOf<std::runtime_error>(unreachable->connectLink()).what(), "Device not found");
}

TEST_F(BleTransportTest, NotificationsPassOnLastValueFirstAndEmptyOnesDropped)
{
    le->defaultScript.services = serialScaleServices("S S 0.500 kg\r\n");
    auto link = transport();
    // The spy must be attached before connecting, since the characteristic's last value is passed
    // on as part of coming up and would otherwise be missed.
    QSignalSpy chunks(link.get(), &ScaleTransport::chunk);
    awaitTask(link->connectLink());
    ScriptedLeDevice *device = le->last();
    // Of these three only the middle one may pass: the first is empty and the third comes from a
    // characteristic other than the chosen {0, 0}. With the last value that makes two chunks.
    device->notify({0, 0}, {});
    device->notify({0, 0}, "1.250 kg\r\n");
    device->notify({5, 5}, "not the scale\n");
    EXPECT_TRUE(waitFor([&] { return chunks.size() == 2; }));
    EXPECT_EQ(chunksOf(chunks), (QList<QByteArray>{"S S 0.500 kg\r\n", "1.250 kg\r\n"}));
}

TEST_F(BleTransportTest, CommandsAreWrittenWithoutResponseAndEchoedByTheSharedCharacteristic)
{
    le->defaultScript.services = serialScaleServices();
    auto link = transport();
    QSignalSpy chunks(link.get(), &ScaleTransport::chunk);
    awaitTask(link->connectLink());
    awaitTask(link->send(QStringLiteral("ZERO\r\n")));
    ASSERT_EQ(le->last()->writes.size(), 1);
    // The same pair is used for notifying and for writing, as the scripted service offers one
    // characteristic that does both.
    EXPECT_EQ(le->last()->writes[0].first, (LeCharacteristicRef{0, 0}));
    EXPECT_EQ(le->last()->writes[0].second, QByteArray("ZERO\r\n"));
    // The characteristic both notifies and takes the command: the command comes back.
    EXPECT_EQ(chunksOf(chunks), (QList<QByteArray>{"ZERO\r\n"}));
}

TEST_F(BleTransportTest, SendingWithoutAWriteCharacteristicWritesNothing)
{
    // The battery level notifies but takes no writes, so connecting finds the first half of the
    // link and fails on the second.
    le->defaultScript.services = {{kBattery, {characteristic(kBatteryLevel, true, false)}}};
    auto failed = transport();
    EXPECT_STREQ(failureOf<ScaleLinkError>(failed->connectLink()).what(), "No write characteristic found");
    awaitTask(failed->send(QStringLiteral("P\r\n"))); // neither writes nor fails
    EXPECT_TRUE(le->last()->writes.isEmpty());

    le->defaultScript.services = serialScaleServices();
    auto closed = transport();
    // The second half covers a link that did have a write characteristic: after disconnectLink a
    // send still completes, and it does not reopen the link.
    awaitTask(closed->connectLink());
    awaitTask(closed->disconnectLink());
    awaitTask(closed->send(QStringLiteral("P\r\n")));
    EXPECT_TRUE(closed->isClosed());
}

TEST_F(BleTransportTest, LosingTheDeviceEndsTheStreamAndALaterDisconnectIsHarmless)
{
    le->defaultScript.services = serialScaleServices();
    auto link = transport();
    QSignalSpy closed(link.get(), &ScaleTransport::closed);
    awaitTask(link->connectLink());
    // A QPointer turns null if the device object is destroyed, which a plain pointer would not
    // show.
    QPointer<ScriptedLeDevice> device = le->last();
    device->dropLink();
    // There is no wait here: closed has to be emitted before dropLink returns.
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(link->isClosed());
    awaitTask(link->disconnectLink());
    // The count stays at one, so listeners hear of the end of a link once even when a disconnect
    // follows the loss.
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(BleTransportTest, TheRepositoryStoresTheParametersItWasGiven)
{
    le->defaultScript.services = serialScaleServices();
    ScaleRepositoryImpl repository;
    const ScaleConnectionParams params{{"serviceUuid", "ffe0"}, {"notifyCharUuid", "ffe1"}, {"label", "Fruit"}};
    ASSERT_TRUE(awaitTask(repository.connectToDevice(QStringLiteral("AA:BB"), DeviceType::Ble, params)));
    // The name is made from the address; the "label" parameter is stored with the others but does
    // not become the name.
    EXPECT_EQ(storedDevice()->name, "BLE Device AA:BB");
    EXPECT_EQ(storedDevice()->params, params);

    // A stored type that names no link kind connects over Bluetooth LE.
    awaitTask(SecureStorage::writeText(QStringLiteral("scale_device_type"), QStringLiteral("zigbee")));
    awaitTask(repository.connectToStoredDevice());
    // The same address twice shows that both connections went through the LE client, the second
    // with the type "zigbee" in the store. That connection also writes the type back as "ble".
    EXPECT_EQ(le->madeFor, (QStringList{"AA:BB", "AA:BB"}));
    EXPECT_EQ(storedDevice()->type, "ble");
}

} // namespace
} // namespace orvek::test
