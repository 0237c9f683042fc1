// The scale link over TCP to a simulated scale on loopback.
#include "scale_fixture.h"
#include "support/task_failure.h"

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Gives a test a running simulator and a repository without a link. The log listens to the
// repository from the start, so tests can count readings, errors and lost links over the whole
// run.
class ScaleRepositoryTcp : public ScaleFixture
{
protected:
    void SetUp() override
    {
        ScaleFixture::SetUp();
        ASSERT_TRUE(scale.start());
    }

    bool connectTo(TcpScaleSimulator &target)
    {
        // The id is the same for any target, so two simulators differ in storage by their
        // parameters alone.
        return awaitTask(repository.connectToDevice(QStringLiteral("counter-scale"), DeviceType::Tcp, tcpParams(target)));
    }

    TcpScaleSimulator scale;
    ScaleRepositoryImpl repository;
    ReadingLog log{repository};
};

TEST_F(ScaleRepositoryTcp, ConnectingRemembersTheDeviceAndChunkedReadingsArrive)
{
    ASSERT_TRUE(connectTo(scale));
    const auto stored = storedDevice();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->id, "counter-scale");
    // No name goes into the call; the stored one is made from the link type and the id.
    EXPECT_EQ(stored->name, "TCP Device counter-scale");
    EXPECT_EQ(stored->type, "tcp");
    EXPECT_EQ(stored->params, tcpParams(scale));

    // The first cut falls inside the number and the second between CR and LF, so neither of the
    // first two chunks completes a line. The third ends the first line and brings a whole second
    // one.
    scale.sendChunks({"S S  1", "2.345 kg\r", "\n500 g\n"});
    ASSERT_TRUE(waitFor([&] { return log.readings.size() == 2; }));
    EXPECT_EQ(log.readings[0].raw, "S S  12.345 kg");
    EXPECT_EQ(log.readings[0].kg, 12.345);
    EXPECT_TRUE(log.readings[0].stable);
    EXPECT_EQ(log.readings[1].kg, 0.5);
    EXPECT_TRUE(log.errors.isEmpty());
}

TEST_F(ScaleRepositoryTcp, TareAndCommandsGoOutWithCrLf)
{
    ASSERT_TRUE(connectTo(scale));
    awaitTask(repository.tare());
    // The six bytes of ZERO, CR and LF may come in pieces. With >= a longer message also ends the
    // wait and then fails the exact comparison.
    ASSERT_TRUE(waitFor([&] { return scale.received().size() >= 6; }));
    EXPECT_EQ(scale.received(), QByteArray("ZERO\r\n"));
    awaitTask(repository.send(QStringLiteral("P")));
    ASSERT_TRUE(waitFor([&] { return scale.commands().size() == 2; }));
    EXPECT_EQ(scale.commands(), (QStringList{"ZERO", "P"}));
}

TEST_F(ScaleRepositoryTcp, ACharacterSplitBetweenPacketsIsJoined)
{
    ASSERT_TRUE(connectTo(scale));
    // The first reading proves the first packet was handled before the second is sent.
    scale.sendChunks({"1.000 kg\ncaf\xC3"});
    ASSERT_TRUE(waitFor([&] { return log.readings.size() == 1; }));
    // A9 completes the C3 held back from the packet before. Decoded on its own, either byte would
    // be malformed and show up in the error log.
    scale.sendChunks({"\xA9 2.000 kg\n"});
    ASSERT_TRUE(waitFor([&] { return log.readings.size() == 2; }));
    EXPECT_EQ(log.readings[1].raw, QStringLiteral("café 2.000 kg"));
    EXPECT_EQ(log.readings[1].kg, 2.0);
    EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join('\n').toStdString();
}

TEST_F(ScaleRepositoryTcp, MalformedBytesAreReportedAndOnlyThemDropped)
{
    ASSERT_TRUE(connectTo(scale));
    // The literal is split because a hex escape takes in the digits after it, and \xFF250 would
    // not be one byte. With FF dropped the number closes up to 1.250.
    scale.sendChunks({"S S 1.\xFF" "250 kg\n"});
    ASSERT_TRUE(waitFor([&] { return log.readings.size() == 1; }));
    EXPECT_EQ(log.readings[0].kg, 1.25);
    ASSERT_EQ(log.errors.size(), 1);
    EXPECT_TRUE(log.errors[0].startsWith(QStringLiteral("Decoding error: ")));
}

TEST_F(ScaleRepositoryTcp, LinesThatNeverEndAreCappedWithOneError)
{
    ASSERT_TRUE(connectTo(scale));
    scale.sendChunks({QByteArray(100 * 1024, '7')});
    ASSERT_TRUE(waitFor([&] { return !log.errors.isEmpty(); }));
    scale.sendLine(QStringLiteral(" kg"));
    ASSERT_TRUE(waitFor([&] { return log.readings.size() == 1; }));
    // Checked after the reading, when the digits have been handled, so a second warning from a
    // later packet would be counted.
    EXPECT_EQ(log.errors.size(), 1);
    EXPECT_TRUE(log.errors[0].startsWith(QStringLiteral("Parsing error: ")));
    // The newest text of the line, whatever packets it came in.
    EXPECT_TRUE(log.readings[0].raw.startsWith(u'7'));
    EXPECT_TRUE(log.readings[0].raw.endsWith(QStringLiteral("7 kg")));
    EXPECT_LE(log.readings[0].raw.size(), LineAssembler::kMaxBuffered);
}

TEST_F(ScaleRepositoryTcp, DisconnectingFlushesTheLastPartialLine)
{
    ASSERT_TRUE(connectTo(scale));
    scale.sendChunks({"1 kg\n0.120 kg"});
    ASSERT_TRUE(waitFor([&] { return log.readings.size() == 1; }));
    awaitTask(repository.disconnectDevice());
    // No wait here: the flushed reading must be in the log by the time the disconnect task ends.
    ASSERT_EQ(log.readings.size(), 2);
    EXPECT_EQ(log.readings[1].kg, 0.12);
    EXPECT_TRUE(waitFor([&] { return scale.openConnections() == 0; }));
    EXPECT_EQ(log.linksLost, 0); // asked for, not lost
}

TEST_F(ScaleRepositoryTcp, AScaleThatGoesAwayLeavesTheLinkIdle)
{
    ASSERT_TRUE(connectTo(scale));
    scale.drop();
    ASSERT_TRUE(waitFor([&] { return log.linksLost == 1; }));
    EXPECT_FALSE(repository.isLinked());
    const auto failure = failureOf<ScaleLinkError>(repository.tare());
    EXPECT_STREQ(failure.what(), "Not connected to any device");
}

TEST_F(ScaleRepositoryTcp, ASecondConnectionClosesTheFirstEvenWhenItFails)
{
    ASSERT_TRUE(connectTo(scale));
    // Makes sure the simulator has counted the link; otherwise the wait for 0 below could succeed
    // before the link was even accepted.
    ASSERT_TRUE(waitFor([&] { return scale.openConnections() == 1; }));

    TcpScaleSimulator other;
    ASSERT_TRUE(other.start());
    ASSERT_TRUE(connectTo(other));
    EXPECT_TRUE(waitFor([&] { return scale.openConnections() == 0; }));
    EXPECT_EQ(other.openConnections(), 1);

    TcpScaleSimulator switchedOff;
    ASSERT_TRUE(switchedOff.start());
    switchedOff.refuse();
    EXPECT_FALSE(connectTo(switchedOff));
    EXPECT_TRUE(waitFor([&] { return other.openConnections() == 0; }));
    // The failed one is not kept: commands fail rather than vanish.
    const auto failure = failureOf<ScaleLinkError>(repository.send(QStringLiteral("P")));
    EXPECT_STREQ(failure.what(), "Not connected to any device");
    EXPECT_EQ(storedDevice()->params, tcpParams(other)); // the failed device is not stored
}

TEST_F(ScaleRepositoryTcp, ParametersOfTheWrongKindAnswerFalse)
{
    struct BadParams
    {
        const char *name;
        ScaleConnectionParams params;
    };
    const std::string host = scale.host().toStdString();
    // A row spoils one value and keeps the other usable, so the refusal can be laid to that value.
    // 70000 lies above 65535, the highest TCP port; cut to 16 bits it would become 4464.
    const QList<BadParams> cases{
        {"portAsText", {{"host", host}, {"port", std::to_string(scale.port())}}},
        {"portWithFraction", {{"host", host}, {"port", scale.port() + 0.5}}},
        {"portOutOfRange", {{"host", host}, {"port", 70000}}},
        {"hostAsNumber", {{"host", 127001}, {"port", scale.port()}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(awaitTask(repository.connectToDevice(QStringLiteral("x"), DeviceType::Tcp, c.params)));
    }
    // Text turned into a number or a fraction cut off would give the simulator's real port and
    // raise this count.
    EXPECT_EQ(scale.connectionCount(), 0);
    EXPECT_FALSE(storedDevice().has_value());
}

TEST_F(ScaleRepositoryTcp, SendingWithoutALinkFails)
{
    EXPECT_STREQ(failureOf<ScaleLinkError>(repository.send(QStringLiteral("P"))).what(), "Not connected to any device");
    EXPECT_STREQ(failureOf<ScaleLinkError>(repository.tare()).what(), "Not connected to any device");
}

TEST_F(ScaleRepositoryTcp, TheStoredDeviceConnectsAgain)
{
    EXPECT_STREQ(failureOf<ScaleLinkError>(repository.connectToStoredDevice()).what(), "No stored device found");

    // Written straight to storage, so the repository has to find the device there without having
    // connected to it before.
    awaitTask(SecureStorage().saveDevice(QStringLiteral("counter-scale"), QStringLiteral("Counter"),
        QStringLiteral("tcp"), tcpParams(scale)));
    awaitTask(repository.connectToStoredDevice());
    EXPECT_TRUE(repository.isLinked());
    EXPECT_TRUE(waitFor([&] { return scale.openConnections() == 1; }));

    // Parameters that are no object connect as none: a TCP scale without a host fails.
    awaitTask(SecureStorage::writeText(QStringLiteral("scale_device_params"), QStringLiteral("[1, 2]")));
    // Just the parameters were overwritten; the id and type are still stored, so the failure is
    // the connection and not a missing device.
    EXPECT_STREQ(failureOf<ScaleLinkError>(repository.connectToStoredDevice()).what(), "Connection failed");
}

} // namespace
} // namespace orvek::test
