/*
 * Talks to Bluetooth LE devices through Qt's low energy controller and services. A caller gets a
 * device from the client, then has to run connectDevice and discoverServices in that order, since
 * discovery fills services_, the list that LeCharacteristicRef indexes into. Notifications and
 * writes look their target up there through resolve, and incoming values are turned back into such
 * a reference by positionOf. Failures are thrown as std::runtime_error, which a coroutine hands to
 * whoever awaits it.
 */
#include "platform/async/next_emission.h"
#include "platform/bluetooth/bluetooth_printer_link.h"
#include "platform/bluetooth/le_client.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QDeadlineTimer>
#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>
#include <QPointer>
#include <stdexcept>

namespace orvek::platform {

using namespace std::chrono_literals;

namespace lowenergy {

constexpr auto kDiscoveryTimeout = 10s;
constexpr auto kDescriptorTimeout = 5s;

[[noreturn]] void fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

// Lets several waits share one deadline: with a 10 s limit and 4 s used, the next wait gets 6 s. A
// negative figure from the timer becomes 0.
std::chrono::milliseconds remaining(const QDeadlineTimer &deadline)
{
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

// One remote device with its own controller. The controller and the service objects are children
// of this object, and QPointers watch them because they can go away during a wait.
class SystemLeDevice final : public LeDevice
{
public:
    explicit SystemLeDevice(const QString &remoteId)
    {
        QBluetoothDeviceInfo info(QBluetoothAddress(remoteId), QString(), 0);
        // An info built from an address alone does not say which kind of Bluetooth the device
        // speaks, so low energy is set by hand.
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        controller_ = QLowEnergyController::createCentral(info, this);
        connect(controller_, &QLowEnergyController::connected, this, [this] { emit connectionStateChanged(true); });
        connect(controller_, &QLowEnergyController::disconnected, this, [this] { emit connectionStateChanged(false); });
    }

    // The controller is deleted by the QObject destructor, after this class's own members are
    // gone. Cutting its signals first keeps a late disconnect from reaching the handlers above.
    ~SystemLeDevice() override
    {
        if (controller_)
            controller_->disconnect(this);
    }

    // The link stays up while services are being discovered and afterwards, so ConnectedState
    // alone would not do. Connecting and closing count as not connected.
    bool isConnected() const override
    {
        if (!controller_)
            return false;
        const auto state = controller_->state();
        return state == QLowEnergyController::ConnectedState || state == QLowEnergyController::DiscoveringState
            || state == QLowEnergyController::DiscoveredState;
    }

    // Returns normally once the controller reaches ConnectedState and throws in the other cases.
    // The time-out covers the whole attempt, however many state changes it takes.
    QCoro::Task<> connectDevice(std::chrono::milliseconds timeout) override
    {
        QPointer<SystemLeDevice> self(this);
        const QDeadlineTimer deadline(timeout);
        controller_->connectToDevice();
        while (controller_ && controller_->state() != QLowEnergyController::ConnectedState) {
            if (controller_->error() != QLowEnergyController::NoError)
                fail(controller_->errorString());
            auto waiting = nextEmission(controller_.get(), &QLowEnergyController::stateChanged, remaining(deadline));
            const auto changed = co_await waiting;
            // self has to be tested first: controller_ is a member and cannot be read once the
            // object is gone.
            if (!self || !controller_)
                fail(QStringLiteral("The device was released"));
            if (!changed) {
                // Gives up the attempt, so that a device answering late does not end up connected
                // after the caller was told it failed.
                controller_->disconnectFromDevice();
                fail(QStringLiteral("Connection timed out"));
            }
            if (*changed == QLowEnergyController::UnconnectedState)
                fail(controller_->error() != QLowEnergyController::NoError ? controller_->errorString()
                                                                           : QStringLiteral("Connection refused"));
        }
    }

    QCoro::Task<QList<LeServiceInfo>> discoverServices() override
    {
        QPointer<SystemLeDevice> self(this);
        // One 10 s limit covers the service list and the details of all services together, so a
        // slow service leaves less time for the next.
        const QDeadlineTimer deadline(kDiscoveryTimeout);
        controller_->discoverServices();
        while (controller_ && controller_->state() != QLowEnergyController::DiscoveredState) {
            auto waiting = nextEmission(controller_.get(), &QLowEnergyController::stateChanged, remaining(deadline));
            const auto changed = co_await waiting;
            if (!self || !controller_)
                fail(QStringLiteral("The device was released"));
            if (!changed)
                fail(QStringLiteral("Service discovery timed out"));
            if (*changed == QLowEnergyController::UnconnectedState)
                fail(QStringLiteral("Disconnected during service discovery"));
        }
        // Indices start again at 0, so references from an earlier discovery no longer apply.
        services_.clear();
        QList<LeServiceInfo> infos;
        const auto uuids = controller_->services();
        for (const QBluetoothUuid &uuid : uuids) {
            QPointer<QLowEnergyService> service = controller_->createServiceObject(uuid, this);
            if (!service)
                continue;
            service->discoverDetails();
            while (service && service->state() != QLowEnergyService::RemoteServiceDiscovered) {
                // A service that reports an error ends the whole discovery; only one for which no
                // object could be made is skipped.
                if (service->error() != QLowEnergyService::NoError)
                    fail(QStringLiteral("Service discovery failed"));
                auto waiting = nextEmission(service.get(), &QLowEnergyService::stateChanged, remaining(deadline));
                const auto changed = co_await waiting;
                if (!self)
                    fail(QStringLiteral("The device was released"));
                // Tested before the time-out, so a service that vanished is reported as a
                // disconnection.
                if (!service)
                    break;
                if (!changed)
                    fail(QStringLiteral("Service discovery timed out"));
            }
            if (!service)
                fail(QStringLiteral("Disconnected during service discovery"));
            // The index counts the services kept, not the UUIDs: if the second of three is
            // skipped, the third gets index 1. services_ and infos grow together, so the position
            // in the returned list is the value for ref.service.
            const int index = static_cast<int>(services_.size());
            services_.append(service);
            connect(service, &QLowEnergyService::characteristicChanged, this,
                [this, index](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                    // A characteristic that cannot be found any more gives -1, and its value is
                    // dropped.
                    const int position = positionOf(index, c);
                    if (position >= 0)
                        emit valueChanged(LeCharacteristicRef{index, position}, value);
                });
            LeServiceInfo info{uuid, {}};
            for (const QLowEnergyCharacteristic &c : service->characteristics()) {
                const auto properties = c.properties();
                info.characteristics.append({c.uuid(), bool(properties & QLowEnergyCharacteristic::Notify),
                    bool(properties & QLowEnergyCharacteristic::Write), c.value()});
            }
            infos.append(info);
        }
        co_return infos;
    }

    QCoro::Task<> enableNotifications(LeCharacteristicRef ref) override
    {
        QPointer<SystemLeDevice> self(this);
        auto [service, characteristic] = resolve(ref);
        // Notifications are switched on by writing to this descriptor on the remote device, so a
        // characteristic without it cannot offer them.
        const QLowEnergyDescriptor cccd =
            characteristic.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
        if (!cccd.isValid())
            fail(QStringLiteral("The characteristic cannot notify"));
        // Listening before writing: the confirmation may come while the write is handed over.
        auto waiting = nextEmission(service.get(), &QLowEnergyService::descriptorWritten, kDescriptorTimeout);
        service->writeDescriptor(cccd, QLowEnergyCharacteristic::CCCDEnableNotification);
        // A write refused at once fails here without waiting out the 5 s.
        if (service->error() != QLowEnergyService::NoError)
            fail(QStringLiteral("Switching notifications on failed"));
        const auto written = co_await waiting;
        // An empty result means the confirmation did not come in time, which is treated like a
        // reported error.
        if (!self || !service || !written || service->error() != QLowEnergyService::NoError)
            fail(QStringLiteral("Switching notifications on failed"));
    }

    QCoro::Task<> writeWithoutResponse(LeCharacteristicRef ref, QByteArray value) override
    {
        auto [service, characteristic] = resolve(ref);
        // With an MTU of 247 each piece holds up to 244 bytes, so 500 bytes go out as 244, 244 and
        // 12. If a piece fails, those before it have already been handed over.
        for (const QByteArray &piece : splitForMtu(value, controller_->mtu())) {
            service->writeCharacteristic(characteristic, piece, QLowEnergyService::WriteWithoutResponse);
            if (service->error() != QLowEnergyService::NoError)
                fail(QStringLiteral("Writing to the device failed"));
        }
        co_return;
    }

    // Does not wait for the link to close; connectionStateChanged(false) tells when it has.
    QCoro::Task<> disconnectDevice() override
    {
        if (controller_)
            controller_->disconnectFromDevice();
        co_return;
    }

private:
    // Checks both indices and throws instead of reading outside a list. The service comes back as
    // a QPointer so that a caller can tell after a wait whether it still exists.
    std::pair<QPointer<QLowEnergyService>, QLowEnergyCharacteristic> resolve(LeCharacteristicRef ref) const
    {
        if (!controller_ || ref.service < 0 || ref.service >= services_.size() || !services_.at(ref.service))
            fail(QStringLiteral("The device is not connected"));
        QPointer<QLowEnergyService> service = services_.at(ref.service);
        const auto characteristics = service->characteristics();
        if (ref.characteristic < 0 || ref.characteristic >= characteristics.size())
            fail(QStringLiteral("No such characteristic"));
        return {service, characteristics.at(ref.characteristic)};
    }

    // The reverse of resolve: finds the place of c in its service's list by comparing one by one,
    // or gives -1 if the service is gone or has no such characteristic.
    int positionOf(int serviceIndex, const QLowEnergyCharacteristic &c) const
    {
        if (!services_.at(serviceIndex))
            return -1;
        const auto characteristics = services_.at(serviceIndex)->characteristics();
        for (int i = 0; i < characteristics.size(); ++i) {
            if (characteristics.at(i) == c)
                return i;
        }
        return -1;
    }

    QPointer<QLowEnergyController> controller_;
    // The place in this list is ref.service; an entry turns null when its service object is
    // deleted.
    QList<QPointer<QLowEnergyService>> services_;
};

class SystemLeClient final : public LeClient
{
public:
    // Connects nothing yet; that is left to connectDevice.
    std::unique_ptr<LeDevice> device(const QString &remoteId) override
    {
        return std::make_unique<SystemLeDevice>(remoteId);
    }
};

} // namespace lowenergy

std::unique_ptr<LeClient> createSystemLeClient()
{
    return std::make_unique<lowenergy::SystemLeClient>();
}

} // namespace orvek::platform
