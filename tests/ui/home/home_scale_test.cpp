// The home page's scale link: connecting the stored device, readings as text and as
// kilograms for the order, and the link closed before it is released with the route.
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "sales/screens/billing/controllers/live_weight_source.h"
#include "home/screens/home/controllers/home_controller.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/tcp_scale_simulator.h"
#include "support/wait_until.h"
#include "ui/home/home_backend_fixture.h"

namespace orvek::test {
namespace {

// A link that connects at once and records what the home page asks of it.
class RecordingScaleLink : public HomeScaleLink
{
public:
    // The list is held by reference and must outlive the link, because even the destructor writes
    // to it.
    explicit RecordingScaleLink(QStringList &events) : events_(events) {}
    ~RecordingScaleLink() override { events_ << "released"; }

    QCoro::Task<bool> connectToDevice(QString id, DeviceType type, std::optional<nlohmann::ordered_json> params) override
    {
        // Without parameters or without a host the text is empty, and the event then ends in a
        // space.
        const std::string host = params && params->contains("host") ? (*params)["host"].get<std::string>() : "";
        events_ << "connect " + id + " " + deviceTypeName(type) + " " + QString::fromStdString(host);
        // The result is the preset flag, so one class plays both the scale that answers and the
        // one that does not.
        co_return connects;
    }
    QCoro::Task<> disconnect() override
    {
        // Recorded under another word than stop(), so a test can tell which of the two ways of
        // ending the link was taken.
        events_ << "disconnect";
        co_return;
    }
    void stop() override { events_ << "stop"; }

    bool connects = true;

private:
    QStringList &events_;
};

class HomeScaleTest : public HomeBackendFixture
{
protected:
    // Hides the base fixture's openHome and goes to "/home" directly, with a recording link whose
    // outcome is chosen before home ever sees it.
    HomeController *openHome(bool linkConnects = true)
    {
        return openHomeWith([this, linkConnects] {
            auto link = std::make_unique<RecordingScaleLink>(events);
            link->connects = linkConnects;
            // Ownership moves to the caller on the next line; this plain pointer stays behind so
            // that tests can emit readings, and it is good only while home keeps the link.
            this->link = link.get();
            return std::unique_ptr<HomeScaleLink>(std::move(link));
        });
    }

    HomeController *openHomeWith(HomeController::ScaleLinkFactory factory)
    {
        auto &registry = ControllerRegistry::instance();
        // The registration has to come before the route opens, so that the controller found
        // afterwards is the one built here with the test's link factory. The lambda copies the
        // factory because it runs later than this call.
        registry.lazyPut<HomeController>(
            [this, factory] {
                auto *home = new HomeController(BackendClient::instance(), factory);
                // The adapter state is read through a lambda at each request, so a test can change
                // it while home is open. Requests to switch Bluetooth on are only counted.
                home->setBluetoothAccess([this] { return adapter; }, [this] { ++switchOnRequests; });
                return home;
            },
            true);
        Router::instance().offAll("/home");
        settle();
        return registry.find<HomeController>();
    }

    // The id, name and address stay the same for each kind of device, so the expected events
    // differ only in the type word. The type is free text, which lets a test store a kind that
    // does not exist.
    void storeDevice(const QString &type)
    {
        awaitTask(SecureStorage().saveDevice("AA:BB", "Shop Scale", type,
                                             nlohmann::ordered_json{{"host", "10.0.0.9"}, {"port", 4001}}));
    }

    QStringList events;
    // Null until home's factory has run.
    RecordingScaleLink *link = nullptr;
    HomeController::BluetoothState adapter = HomeController::BluetoothState::On;
    int switchOnRequests = 0;
};

TEST_F(HomeScaleTest, ReadingsShowAsTextAndReachTheOrderInKilograms)
{
    storeDevice("classic");
    HomeController *home = openHome();
    // Known from the store, not connected.
    EXPECT_TRUE(waitUntil([home] { return home->deviceName() == "Shop Scale"; })) << home->deviceName().toStdString();
    EXPECT_FALSE(home->isScaleConnected());

    awaitTask(home->checkAndEnableBluetooth());
    EXPECT_TRUE(home->isScaleConnected());
    EXPECT_FALSE(home->isConnecting());
    // Comparing the whole list also shows that opening home made no connection of its own: the
    // press caused the only event.
    EXPECT_EQ(events, QStringList{"connect AA:BB classic 10.0.0.9"});

    emit link->reading(WeightReading{1.25, true, "  1.250", QDateTime::currentDateTime(), "KG"});
    // The reading's text keeps its leading spaces and gets " kg" after it, while the order takes
    // the number 1.25 from the separate kilogram value.
    EXPECT_EQ(home->weightText(), "  1.250 kg");
    ASSERT_TRUE(LiveWeightSource::instance().latest().has_value());
    EXPECT_DOUBLE_EQ(LiveWeightSource::instance().latest()->kg, 1.25);

    awaitTask(home->checkAndEnableBluetooth()); // connected: the button disconnects
    EXPECT_FALSE(home->isScaleConnected());
    EXPECT_EQ(home->weightText(), HomeController::disconnectedWeightText);
    // The name outlives the connection, since the device is still the stored one.
    EXPECT_EQ(home->deviceName(), "Shop Scale");
    EXPECT_FALSE(LiveWeightSource::instance().latest().has_value());
}

TEST_F(HomeScaleTest, LeavingHomeStopsTheLinkBeforeReleasingIt)
{
    storeDevice("ble");
    HomeController *home = openHome();
    awaitTask(home->checkAndEnableBluetooth());
    ASSERT_TRUE(home->isScaleConnected());

    Router::instance().offAll("/welcome");
    settle();
    // Only the address is compared; the old controller may be gone by now, so it must not be used
    // through this pointer.
    EXPECT_FALSE(ControllerRegistry::instance().find<HomeController>() == home);
    ASSERT_TRUE(waitUntil([this] { return events.contains("released"); })) << events.join(", ").toStdString();
    ASSERT_GE(events.size(), 3);
    // With "connect", "stop" and "released" recorded, size 3 minus 2 starts at index 1 and leaves
    // the last two. This pins the order: the link is stopped first, then destroyed.
    EXPECT_EQ(events.mid(events.size() - 2), (QStringList{"stop", "released"}));
    EXPECT_FALSE(events.contains("disconnect")); // nothing left running on a released link
}

TEST_F(HomeScaleTest, AdapterStateDecidesForBluetoothScalesOnly)
{
    storeDevice("ble");
    adapter = HomeController::BluetoothState::Off;
    HomeController *home = openHome();
    // Emptied so that the positions below count presses: the first press leaves its message at 0,
    // the second at 1, the third at 2.
    Messenger::instance().clearHistory();
    awaitTask(home->checkAndEnableBluetooth());
    EXPECT_EQ(switchOnRequests, 1);
    EXPECT_TRUE(events.isEmpty());
    // Every press answers, whatever stands in the way.
    EXPECT_EQ(Messenger::instance().history(), QStringList{HomeController::kBluetoothWasOff});

    adapter = HomeController::BluetoothState::Unsupported;
    awaitTask(home->checkAndEnableBluetooth());
    EXPECT_TRUE(events.isEmpty());
    // value() gives an empty string when the entry is missing, so a press without a message fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(Messenger::instance().history().value(1), HomeController::kNoBluetooth);

    // Nothing saved and no Bluetooth to find it: the scale screen says what can be done.
    awaitTask(SecureStorage().saveDevice("", "", "", std::nullopt));
    // A device saved with empty fields counts as none, which is why this press leads to the scale
    // screen.
    awaitTask(home->checkAndEnableBluetooth());
    EXPECT_EQ(Messenger::instance().history().value(2), HomeController::kNoScaleNoBluetooth);
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/devices"; }))
        << Router::instance().currentPath().toStdString();
    EXPECT_TRUE(events.isEmpty());

    // A TCP scale needs no Bluetooth adapter.
    storeDevice("tcp");
    awaitTask(home->checkAndEnableBluetooth());
    // The adapter is still Unsupported here, yet the connection is made. The list was empty until
    // this press, so it holds exactly one entry.
    EXPECT_EQ(events, QStringList{"connect AA:BB tcp 10.0.0.9"});
}

TEST_F(HomeScaleTest, FailedOrImpossibleConnectionsEndDisconnected)
{
    storeDevice("no-such-kind");
    HomeController *home = openHome(/*linkConnects=*/false);
    awaitTask(home->connectScale());
    EXPECT_EQ(events, QStringList{"connect AA:BB ble 10.0.0.9"}); // unknown kinds fall back to ble
    EXPECT_FALSE(home->isScaleConnected());
    EXPECT_FALSE(home->isConnecting());
    EXPECT_EQ(home->weightText(), HomeController::disconnectedWeightText);
    // The history is searched as one text because other messages may stand beside this one.
    EXPECT_TRUE(Messenger::instance().history().join('\n').contains("Scale not available"));

    // No stored device: the pairing screen opens instead.
    awaitTask(SecureStorage().saveDevice("", "", "", std::nullopt));
    awaitTask(home->connectScale());
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/devices"; }))
        << Router::instance().currentPath().toStdString();
    EXPECT_FALSE(home->isConnecting());
}

TEST_F(HomeScaleTest, AScaleOnTheNetworkShowsItsWeightUntilItGoesAway)
{
    TcpScaleSimulator scale;
    // The simulator must be running before the device is stored, as its port goes into the stored
    // parameters.
    ASSERT_TRUE(scale.start());
    awaitTask(SecureStorage().saveDevice("counter", "Counter scale", "tcp",
                                         nlohmann::ordered_json{{"host", "127.0.0.1"}, {"port", scale.port()}}));
    // Uses the application's own link factory, so this test goes through a real socket and the
    // recording link's events play no part.
    HomeController *home = openHomeWith(makeHomeScaleLink);
    awaitTask(home->checkAndEnableBluetooth());
    ASSERT_TRUE(home->isScaleConnected());

    scale.sendLine("S S   1.250 kg");
    // The line arrives over the network some time after it is sent, so the test waits for the text
    // to change before it looks at the value.
    ASSERT_TRUE(waitUntil([&] { return home->weightText() != HomeController::disconnectedWeightText; }));
    // The scale's line is shown whole, with its own unit, and " kg" is still added: "S S   1.250
    // kg" becomes "S S   1.250 kg kg". The weight for the order is read out of the same line as
    // 1.25.
    EXPECT_EQ(home->weightText(), "S S   1.250 kg kg");
    ASSERT_TRUE(LiveWeightSource::instance().latest().has_value());
    EXPECT_EQ(LiveWeightSource::instance().latest()->kg, 1.25);

    // Switched off: the last weight must not stay for the order to use.
    scale.drop();
    ASSERT_TRUE(waitUntil([&] { return !home->isScaleConnected(); }));
    EXPECT_EQ(home->weightText(), HomeController::disconnectedWeightText);
    EXPECT_FALSE(LiveWeightSource::instance().latest().has_value());
}

} // namespace
} // namespace orvek::test
