/*
 * Builds the list of classic Bluetooth devices in stages: permissions, switching Bluetooth on,
 * bonded devices, then live discovery. onInit starts the scan, and a refused permission or a radio
 * left off ends it with the discovering flag cleared. Bonded and discovered devices both pass
 * through put, which keeps one entry per address. A filled subscription_ also marks that discovery
 * was started, so cancelSubscription cancels it only then.
 */
#include "devices/screens/devices/controllers/classic_devices_controller.h"

#include "devices/scale/data/scale_hardware.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcClassicDevices, "orvek.devices.classic")

namespace orvek {

ClassicDevicesController::ClassicDevicesController(QObject *parent)
    : ClassicDevicesController(ScaleHardware::instance().makeClassicDiscovery(), parent)
{
}

ClassicDevicesController::ClassicDevicesController(
    std::unique_ptr<platform::ClassicDeviceDiscovery> discovery, QObject *parent)
    : Controller(parent), discovery_(std::move(discovery))
{
}

ClassicDevicesController::~ClassicDevicesController()
{
    cancelSubscription();
}

void ClassicDevicesController::onInit()
{
    startScan();
}

void ClassicDevicesController::onClose()
{
    cancelSubscription();
}

void ClassicDevicesController::cancelSubscription()
{
    // Remembered before the list is emptied. A second call, as when the destructor follows
    // onClose, finds no connections and leaves discovery alone.
    const bool wasListening = !subscription_.isEmpty();
    // Disconnected before cancelling, so signals caused by the cancel no longer reach this
    // controller.
    for (const auto &connection : std::exchange(subscription_, {}))
        QObject::disconnect(connection);
    if (wasListening && discovery_)
        discovery_->cancelDiscovery();
}

QCoro::Task<> ClassicDevicesController::startScan()
{
    QPointer<ClassicDevicesController> self(this);
    cancelSubscription();
    devices_.clear();
    emit discoveredDevicesChanged();
    setDiscovering(true);
    try {
        auto asking = requestPermissions();
        const bool permitted = co_await asking;
        // The controller may be destroyed during any wait here, so self is checked before members
        // are used again.
        if (!self)
            co_return;
        if (!permitted) {
            setDiscovering(false);
            co_return;
        }
        if (!discovery_->isEnabled()) {
            bool enabled = false;
            // Caught separately so that a failed request counts as a refusal: enabled stays false
            // and the scan ends below.
            try {
                auto enabling = discovery_->requestEnable();
                enabled = co_await enabling;
            } catch (const std::exception &error) {
                qCWarning(lcClassicDevices).noquote() << "Switching Bluetooth on failed:" << error.what();
            }
            if (!self)
                co_return;
            if (!enabled) {
                setDiscovering(false);
                co_return;
            }
        }
        auto listing = discovery_->bondedDevices();
        const QList<platform::ClassicDeviceResult> bonded = co_await listing;
        if (!self)
            co_return;
        for (auto device : bonded) {
            // A bonded device is listed whether or not it is in range, so it starts with 0. If
            // discovery finds the same address, put replaces the entry, and 0 becomes the measured
            // value, say -60.
            device.rssi = 0;
            put(device);
        }
        // Connected before discovery starts, so early results are not missed, and after the bonded
        // devices are in, so those stay first in the list.
        subscription_ = {
            connect(discovery_.get(), &platform::ClassicDeviceDiscovery::deviceFound, this,
                &ClassicDevicesController::put),
            connect(discovery_.get(), &platform::ClassicDeviceDiscovery::discoveryFinished, this,
                [this] { setDiscovering(false); }),
            connect(discovery_.get(), &platform::ClassicDeviceDiscovery::discoveryFailed, this,
                [this] { setDiscovering(false); }),
        };
        discovery_->startDiscovery();
    } catch (const std::exception &error) {
        qCWarning(lcClassicDevices).noquote() << "Classic discovery failed:" << error.what();
        // The exception may surface after the controller is gone, hence the check before the flag
        // is reset.
        if (self)
            setDiscovering(false);
    }
}

QCoro::Task<bool> ClassicDevicesController::requestPermissions()
{
    auto connecting = discovery_->requestPermission(platform::ClassicDeviceDiscovery::Permission::Connect);
    const bool mayConnect = co_await connecting;
    // Asked even when Connect was refused; the scan goes ahead only with both.
    auto scanning = discovery_->requestPermission(platform::ClassicDeviceDiscovery::Permission::Scan);
    const bool mayScan = co_await scanning;
    co_return mayConnect && mayScan;
}

void ClassicDevicesController::put(const platform::ClassicDeviceResult &result)
{
    for (auto &known : devices_) {
        if (known.address == result.address) {
            // Replaced in place, so a device seen again gets fresh data without moving in the
            // list.
            known = result;
            emit discoveredDevicesChanged();
            return;
        }
    }
    devices_.append(result);
    emit discoveredDevicesChanged();
}

void ClassicDevicesController::setDiscovering(bool discovering)
{
    // Several paths may clear the flag for one scan; the signal goes out only on a real change.
    if (discovering == isDiscovering_)
        return;
    isDiscovering_ = discovering;
    emit isDiscoveringChanged();
}

} // namespace orvek
