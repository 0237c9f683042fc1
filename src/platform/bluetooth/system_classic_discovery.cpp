/*
 * Finds classic Bluetooth devices on desktop systems, both by scanning and, on Linux, by asking
 * BlueZ for the paired ones. A scan runs through one discovery agent, made on first use, whose
 * signals are passed on as deviceFound, discoveryFinished and discoveryFailed. The adapter
 * questions go to QBluetoothLocalDevice, while bondedDevices calls BlueZ over the system bus and
 * leaves the reply to pairedFromManagedObjects.
 */
#include "platform/bluetooth/le_device_scanner.h"

#include "platform/async/next_emission.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QPointer>
#include <chrono>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#endif

namespace orvek::platform {

using namespace std::chrono_literals;

namespace classicscan {

constexpr auto kEnableTimeout = 5s;

#ifdef Q_OS_LINUX
// BlueZ keeps every device it knows as an object with a Device1 interface; the
// bonded ones say Paired.
QList<ClassicDeviceResult> pairedFromManagedObjects(const QDBusMessage &reply)
{
    // The reply is a map from object path to a map from interface name to properties, hence the
    // two nested loops. An error reply, such as one for a missing BlueZ service, gives an empty
    // list.
    QList<ClassicDeviceResult> paired;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return paired;
    // The const matters: on a const QDBusArgument beginMapEntry, endMapEntry and endMap read,
    // while on a non-const one the same calls would write.
    const QDBusArgument objects = reply.arguments().constFirst().value<QDBusArgument>();
    objects.beginMap();
    while (!objects.atEnd()) {
        objects.beginMapEntry();
        QDBusObjectPath path;
        objects >> path;
        objects.beginMap();
        while (!objects.atEnd()) {
            objects.beginMapEntry();
            QString interface;
            QVariantMap properties;
            // Each entry has to be read in full, even for interfaces that are not wanted, because
            // the reader only moves forward.
            objects >> interface >> properties;
            objects.endMapEntry();
            if (interface == QLatin1String("org.bluez.Device1") && properties.value(QStringLiteral("Paired")).toBool()) {
                // Alias stands in when the device has sent no Name. The last field is a fixed 0,
                // as no signal strength is read from the reply.
                const QString name = properties.value(QStringLiteral("Name"),
                    properties.value(QStringLiteral("Alias"))).toString();
                paired.append({properties.value(QStringLiteral("Address")).toString(), name, 0});
            }
        }
        objects.endMap();
        objects.endMapEntry();
    }
    objects.endMap();
    return paired;
}
#endif

class SystemClassicDeviceDiscovery final : public ClassicDeviceDiscovery
{
public:
    // Desktop systems ask for no Bluetooth permission at run time.
    QCoro::Task<bool> requestPermission(Permission) override { co_return true; }

    // Without an adapter the device is invalid, which counts as not enabled.
    bool isEnabled() const override
    {
        QBluetoothLocalDevice adapter;
        return adapter.isValid() && adapter.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
    }

    QCoro::Task<bool> requestEnable() override
    {
        QPointer<SystemClassicDeviceDiscovery> self(this);
        // The adapter is a child of this object and dies with it, so after the wait self is tested
        // before the adapter is used.
        auto *adapter = new QBluetoothLocalDevice(this);
        if (!adapter->isValid()) {
            adapter->deleteLater();
            co_return false;
        }
        // Listening before asking: the adapter may switch on while it is asked.
        auto switched = nextEmission(adapter, &QBluetoothLocalDevice::hostModeStateChanged, kEnableTimeout);
        adapter->powerOn();
        // If powerOn has already taken effect there is nothing to wait for.
        if (adapter->hostMode() == QBluetoothLocalDevice::HostPoweredOff)
            co_await switched;
        if (!self)
            co_return false;
        // The answer comes from the adapter's mode and not from the signal, so a time-out gives
        // false only if the adapter is still off.
        const bool on = adapter->hostMode() != QBluetoothLocalDevice::HostPoweredOff;
        adapter->deleteLater();
        co_return on;
    }

    QCoro::Task<QList<ClassicDeviceResult>> bondedDevices() override
    {
#ifdef Q_OS_LINUX
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            co_return QList<ClassicDeviceResult>{};
        const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
        QPointer<SystemClassicDeviceDiscovery> self(this);
        QPointer<QDBusPendingCallWatcher> watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        // A finished call can be read straight away; otherwise the wait is given no time limit of
        // its own and ends with the call.
        if (!watcher->isFinished()) {
            auto waiting = nextEmission(watcher.get(), &QDBusPendingCallWatcher::finished);
            co_await waiting;
            // The discovery went away with its watcher while the bus was asked.
            if (!self || !watcher)
                co_return QList<ClassicDeviceResult>{};
        }
        const QDBusMessage reply = watcher->reply();
        watcher->deleteLater();
        co_return pairedFromManagedObjects(reply);
#else
        // Other systems get no paired devices from here, so a scan is the way to find them.
        co_return QList<ClassicDeviceResult>{};
#endif
    }

    void startDiscovery() override
    {
        // The agent and its connections are made once and used again; connecting on each start
        // would report every device several times.
        if (!agent_) {
            agent_ = new QBluetoothDeviceDiscoveryAgent(this);
            connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                [this](const QBluetoothDeviceInfo &info) {
                    // This tests one bit, so a device that speaks both classic and low energy
                    // passes, while one with low energy alone is left out.
                    if (info.coreConfigurations() & QBluetoothDeviceInfo::BaseRateCoreConfiguration)
                        emit deviceFound({info.address().toString(), info.name(), info.rssi()});
                });
            connect(agent_, &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { emit discoveryFinished(); });
            connect(agent_, &QBluetoothDeviceDiscoveryAgent::canceled, this, [this] { emit discoveryFinished(); });
            connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this] { emit discoveryFailed(agent_->errorString()); });
        }
        agent_->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
        // An error present right after start is thrown to the caller; one that comes up during the
        // scan arrives as discoveryFailed.
        if (agent_->error() != QBluetoothDeviceDiscoveryAgent::NoError)
            throw std::runtime_error(agent_->errorString().toStdString());
    }

    void cancelDiscovery() override
    {
        // Stopping an active scan makes the agent emit canceled, so the caller still gets
        // discoveryFinished.
        if (agent_ && agent_->isActive())
            agent_->stop();
    }

private:
    QPointer<QBluetoothDeviceDiscoveryAgent> agent_;
};

} // namespace classicscan

std::unique_ptr<ClassicDeviceDiscovery> createSystemClassicDeviceDiscovery()
{
    return std::make_unique<classicscan::SystemClassicDeviceDiscovery>();
}

} // namespace orvek::platform
