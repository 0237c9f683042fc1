// The scale terminal: every outcome is one console line.
#include "devices/screens/terminal/controllers/terminal_controller.h"
#include "scale_fixture.h"

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Holds at most one terminal at a time, driven by its public calls in the order onInit, work,
// onClose. Bluetooth tests script the link through the fixture's le; the network tests use the
// simulator below.
class TerminalTest : public ScaleFixture
{
protected:
    void TearDown() override
    {
        // close() empties the pointer, so a test that has closed the terminal itself does not get
        // a second onClose. The terminal goes before the base fixture takes down what it runs on.
        if (terminal)
            close();
        ScaleFixture::TearDown();
    }

    // With a device, onInit starts connecting to it at once; without one the terminal stays idle
    // until connectStoredDevice().
    TerminalController *open(std::optional<TerminalDevice> device = std::nullopt)
    {
        terminal = std::make_unique<TerminalController>(device);
        terminal->onInit();
        return terminal.get();
    }

    void close()
    {
        terminal->onClose();
        terminal.reset();
    }

    // Newest last, as read top to bottom on the screen.
    QStringList console() const
    {
        // The log keeps its newest line first, so the copy is turned round.
        QStringList lines = terminal->logs()->lines();
        std::reverse(lines.begin(), lines.end());
        return lines;
    }

    // A scale on the network, stored, and the terminal connected to it with "Connect".
    void openOnStoredScale()
    {
        ASSERT_TRUE(scale.start());
        awaitTask(SecureStorage().saveDevice(
            QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("tcp"), tcpParams(scale)));
        open();
        awaitTask(terminal->connectStoredDevice());
        ASSERT_TRUE(terminal->isConnected());
    }

    TcpScaleSimulator scale;

    std::unique_ptr<TerminalController> terminal;
};

TEST_F(TerminalTest, ABleScaleFromTheDevicesScreenConnectsAndBecomesTheStoredScale)
{
    le->defaultScript.services = serialScaleServices();
    // Keeps the connection pending until becomeConnected(), which gives the test time to see
    // isConnecting().
    le->defaultScript.connectsLate = true;
    open(TerminalDevice{DeviceType::Ble, QStringLiteral("C4:7C:8D:6A:1B:02"), QStringLiteral("Kitchen Scale")});
    EXPECT_TRUE(terminal->isConnecting()); // the button waits for this connection too
    ASSERT_NE(le->last(), nullptr);
    le->last()->becomeConnected();
    ASSERT_TRUE(waitFor([&] { return terminal->isConnected(); }));
    EXPECT_FALSE(terminal->isConnecting());
    EXPECT_EQ(console(), QStringList{"Connected to BLE: Kitchen Scale"});

    const auto stored = storedDevice();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, "ble");
    // The terminal was given just a type, an id and a name, so these UUIDs have to come from the
    // services the scripted scale offers.
    EXPECT_EQ(stored->params, (ScaleConnectionParams{{"serviceUuid", "0000ffe0-0000-1000-8000-00805f9b34fb"},
                                  {"notifyCharUuid", "0000ffe1-0000-1000-8000-00805f9b34fb"}}));

    // A line carrying its unit shows it twice: the raw line, a blank, the unit.
    le->last()->notify({0, 0}, "S S 1.000 kg\r\n");
    ASSERT_TRUE(waitFor([&] { return console().size() == 2; }));
    EXPECT_EQ(console().last(), "Recv S S 1.000 kg kg");
}

TEST_F(TerminalTest, AnUnreachableDeviceLeavesTheStoredScaleAlone)
{
    le->defaultScript.connectFailure = QStringLiteral("Device not found");
    open(TerminalDevice{DeviceType::Ble, QStringLiteral("C4:7C:8D:6A:1B:02"), QStringLiteral("Kitchen Scale")});
    ASSERT_TRUE(waitFor([&] { return !terminal->isConnecting(); }));
    EXPECT_EQ(console(), QStringList{"Connection failed"});
    EXPECT_FALSE(terminal->isConnected());
    EXPECT_FALSE(storedDevice().has_value());
}

TEST_F(TerminalTest, ConsoleLinesOfTheEdgeCases)
{
    open();
    EXPECT_TRUE(console().isEmpty()); // nothing happens until "Connect"
    // A blank command is turned down without a console line, which is why three lines and not four
    // are expected below.
    EXPECT_FALSE(terminal->submitCommand(QStringLiteral("   ")));
    awaitTask(terminal->send(QStringLiteral("P")));
    awaitTask(terminal->tare());
    awaitTask(terminal->connectStoredDevice());
    // The failures do not leave the awaited tasks; they become lines in call order, with
    // "Exception: " put before the message of the link error.
    EXPECT_EQ(console(), (QStringList{"Error sending message: Exception: Not connected to any device",
                             "Error sending tare: Exception: Not connected to any device",
                             "Connect error: Exception: No stored device found"}));
    EXPECT_FALSE(terminal->isConnecting());
}

TEST_F(TerminalTest, TheStoredScaleConnectsReadsSendsAndDisconnects)
{
    openOnStoredScale();

    EXPECT_TRUE(terminal->submitCommand(QStringLiteral("  P  ")));
    // submitCommand() may return before the command is out, so this waits for the scale to have it
    // and for its line to follow "Connected device".
    ASSERT_TRUE(waitFor([&] { return scale.commands() == QStringList{"P"} && console().size() == 2; }));
    scale.sendChunks({"500 g\n", "\xFF\n"}); // the second line is empty once its bad byte is dropped
    // Two lines so far, one reading and one decoding error make four; the empty line itself adds
    // none.
    ASSERT_TRUE(waitFor([&] { return console().size() == 4; }));
    awaitTask(terminal->tare());
    awaitTask(terminal->disconnectScale());
    const QStringList lines = console();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"Connected device", "[Sent] P", "Recv 500 g g"}));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("[Stream error] Decoding error: "))) << lines[3].toStdString();
    EXPECT_EQ(lines.mid(4), (QStringList{"Tare command sent", "Disconnected"}));
    EXPECT_FALSE(terminal->isConnected());
}

TEST_F(TerminalTest, AScaleThatGoesAwaySaysDisconnectedAndOffersConnect)
{
    openOnStoredScale();
    scale.drop();
    ASSERT_TRUE(waitFor([&] { return !terminal->isConnected(); }));
    // A lost link is reported once, in the same word as a disconnect that was asked for.
    EXPECT_EQ(console(), (QStringList{"Connected device", "Disconnected"}));
    awaitTask(terminal->tare());
    EXPECT_EQ(console().last(), "Error sending tare: Exception: Not connected to any device");

    scale.refuse();
    awaitTask(terminal->connectStoredDevice());
    // The scale is still stored after the drop, so the message names the connection and not a
    // missing device.
    EXPECT_EQ(console().last(), "Connect error: Exception: Connection failed");
}

TEST_F(TerminalTest, LeavingTheRouteClosesTheLink)
{
    openOnStoredScale();
    // The link must be counted first, or the wait for 0 could succeed before it was accepted.
    ASSERT_TRUE(waitFor([&] { return scale.openConnections() == 1; }));
    close();
    EXPECT_TRUE(waitFor([&] { return scale.openConnections() == 0; }));
}

TEST(TerminalDeviceArgument, OnlyBluetoothDevicesWithAnIdOpenTheTerminal)
{
    const TerminalDevice device{DeviceType::Classic, QStringLiteral("00:11:22:33:44:55"), QStringLiteral("HC-05")};
    const auto back = TerminalDevice::fromArgument(device.toArgument());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->type, DeviceType::Classic);
    EXPECT_EQ(back->id, device.id);
    EXPECT_EQ(back->name, device.name);
    // An empty argument, a type other than Bluetooth and a missing id each give no device.
    EXPECT_FALSE(TerminalDevice::fromArgument({}).has_value());
    EXPECT_FALSE(TerminalDevice::fromArgument(QVariantMap{{"type", "tcp"}, {"id", "x"}}).has_value());
    EXPECT_FALSE(TerminalDevice::fromArgument(QVariantMap{{"type", "ble"}}).has_value());
}

} // namespace
} // namespace orvek::test
