// The classic transport through the serial-port link, a pseudo-terminal standing
// in for the scale's serial line.
#include "devices/scale/data/transports/classic_transport.h"
#include "scale_fixture.h"
#include "support/pty_scale_simulator.h"
#include "support/task_failure.h"

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// The base fixture installs the serial-port link as the classic link, so the path of the
// pseudo-terminal serves wherever a Bluetooth address would.
class ClassicSerial : public ScaleFixture
{
protected:
    void SetUp() override
    {
        ScaleFixture::SetUp();
        ASSERT_TRUE(scale.open());
    }

    PtyScaleSimulator scale;
    ScaleRepositoryImpl repository;
    ReadingLog log{repository};
};

TEST_F(ClassicSerial, ReadingsComeInCommandsGoOutAndAHangUpEndsTheLink)
{
    ASSERT_TRUE(awaitTask(repository.connectToDevice(scale.devicePath(), DeviceType::Classic, std::nullopt)));
    EXPECT_EQ(storedDevice()->name, "Classic BT " + scale.devicePath());

    // "é" split between two packets: the first reading shows the first packet was
    // handled before the second is written.
    scale.send("S S 1.500 kg\r\n1.5\xC3");
    ASSERT_TRUE(waitFor([&] { return log.readings.size() == 1; }));
    // The byte A9 completes the "é" begun by C3 in the packet before. Decoding each packet by
    // itself would spoil the character, so bytes have to be held until the line is whole. This
    // line ends in a bare \n where the first ended in \r\n; both count as an end, and neither is
    // left in raw.
    scale.send("\xA9 \xE2\x84\xAE kg\n");
    ASSERT_TRUE(waitFor([&] { return log.readings.size() == 2; }));
    EXPECT_EQ(log.readings[0].kg, 1.5);
    EXPECT_TRUE(log.readings[0].stable);
    EXPECT_EQ(log.readings[1].raw, QStringLiteral("1.5é ℮ kg"));
    EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join('\n').toStdString();

    awaitTask(repository.send(QStringLiteral("P")));
    // "P" arrives as three bytes, since the repository adds \r\n to the command itself.
    ASSERT_TRUE(waitFor([&] { return scale.received().size() >= 3; }));
    EXPECT_EQ(scale.received(), QByteArray("P\r\n"));

    scale.hangUp();
    // The hang-up is reported once, and from then on the repository refuses commands as having no
    // device.
    ASSERT_TRUE(waitFor([&] { return log.linksLost == 1; }));
    EXPECT_STREQ(failureOf<ScaleLinkError>(repository.tare()).what(), "Not connected to any device");
}

TEST_F(ClassicSerial, ADeviceThatCannotBeOpenedFailsWithTheLinksReason)
{
    auto &link = ScaleHardware::instance().classicLink();
    ClassicTransport missing(link, QStringLiteral("/dev/no-such-scale"), 300ms);
    // The path does not exist, so the link supplies a reason, which follows the colon. Only the
    // prefix is compared, as the reason's wording belongs to the link.
    const auto failure = failureOf<ScaleLinkError>(missing.connectLink());
    EXPECT_TRUE(QString::fromUtf8(failure.what()).startsWith(QStringLiteral("Classic Bluetooth connection failed: ")))
        << failure.what();

    ClassicTransport unnamed(link, QString(), 300ms);
    // With an empty address there is no reason to add, and the message ends without the colon.
    EXPECT_STREQ(failureOf<ScaleLinkError>(unnamed.connectLink()).what(), "Classic Bluetooth connection failed");
}

TEST_F(ClassicSerial, EventsOfAnotherDeviceChangeNothing)
{
    auto &link = ScaleHardware::instance().classicLink();
    ClassicTransport transport(link, scale.devicePath(), 300ms);
    awaitTask(transport.connectLink());
    // The signal is emitted by hand on the link that transports share, so a transport must compare
    // the address before it closes.
    emit link.connectionChanged(QStringLiteral("/dev/ttyOTHER"), false, QStringLiteral("gone"));
    EXPECT_FALSE(transport.isClosed());
    emit link.connectionChanged(scale.devicePath(), false, QStringLiteral("gone"));
    EXPECT_TRUE(transport.isClosed());
    awaitTask(transport.send(QStringLiteral("P\r\n"))); // the classic send never fails
}

TEST_F(ClassicSerial, ParametersOfAnEarlierConnectionStayStored)
{
    le->defaultScript.services = serialScaleServices();
    const ScaleConnectionParams bleParams{{"serviceUuid", "ffe0"}, {"notifyCharUuid", "ffe1"}};
    ASSERT_TRUE(awaitTask(repository.connectToDevice(QStringLiteral("AA:BB"), DeviceType::Ble, bleParams)));
    // Passing no parameters leaves the stored ones alone and does not erase them: the type changes
    // to "classic" while the BLE parameters remain.
    ASSERT_TRUE(awaitTask(repository.connectToDevice(scale.devicePath(), DeviceType::Classic, std::nullopt)));
    const auto stored = storedDevice();
    EXPECT_EQ(stored->type, "classic");
    EXPECT_EQ(stored->params, bleParams);
}

} // namespace
} // namespace orvek::test
