/*
 * Connects to a Bluetooth LE scale and passes its notifications on as chunks. connectLink gets the
 * device, connects it if needed, discovers its services, chooses a notifying and a writable
 * characteristic and enables notifications; then it starts listening for values and for a lost
 * connection. Afterwards notify_ filters what comes in and write_ addresses what goes out.
 * disconnectLink clears both, lets the device go and ends the stream, so the coroutines check
 * after each wait whether that has happened.
 */
#include "devices/scale/data/transports/ble_transport.h"

#include "platform/async/next_emission.h"

#include <QBluetoothUuid>
#include <QPointer>

namespace orvek {

namespace blescale {

// 16- and 32-bit forms stand for their place on the Bluetooth base UUID.
std::optional<QUuid> bluetoothUuid(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    bool ok = false;
    // Four hex digits such as "ffe0" become 0000ffe0-0000-1000-8000-00805f9b34fb; text that is not
    // hex falls through to the full form.
    if (trimmed.size() == 4) {
        const quint16 shortForm = trimmed.toUShort(&ok, 16);
        if (ok)
            return QBluetoothUuid(shortForm);
    } else if (trimmed.size() == 8) {
        const quint32 shortForm = trimmed.toUInt(&ok, 16);
        if (ok)
            return QBluetoothUuid(shortForm);
    }
    const QBluetoothUuid full(trimmed);
    // Text that fits no form parses to a null UUID and counts as not given.
    return full.isNull() ? std::nullopt : std::optional<QUuid>(full);
}

platform::LeCharacteristicRef firstWhere(const QList<platform::LeServiceInfo> &services,
    bool (*wanted)(const platform::LeCharacteristicInfo &))
{
    // The first match wins, in service order and then in characteristic order; the default
    // reference returned at the end means none.
    for (int s = 0; s < services.size(); ++s) {
        const auto &characteristics = services.at(s).characteristics;
        for (int c = 0; c < characteristics.size(); ++c) {
            if (wanted(characteristics.at(c)))
                return {s, c};
        }
    }
    return {};
}

bool notifies(const platform::LeCharacteristicInfo &c)
{
    return c.canNotify;
}

bool takesWrites(const platform::LeCharacteristicInfo &c)
{
    return c.canWrite;
}

} // namespace blescale

ScaleCharacteristics chooseScaleCharacteristics(const QList<platform::LeServiceInfo> &services,
    const std::optional<QString> &serviceUuid, const std::optional<QString> &notifyUuid)
{
    const auto wantedService = blescale::bluetoothUuid(serviceUuid);
    const auto wantedNotify = blescale::bluetoothUuid(notifyUuid);
    ScaleCharacteristics chosen;
    // Without a usable service UUID this loop does not run. Inside the wanted service the notify
    // UUID must match and the characteristic must be able to notify, while the first writable one
    // is taken whatever its UUID.
    for (int s = 0; wantedService && s < services.size(); ++s) {
        if (services.at(s).uuid != *wantedService)
            continue;
        const auto &characteristics = services.at(s).characteristics;
        for (int c = 0; c < characteristics.size(); ++c) {
            const auto &characteristic = characteristics.at(c);
            if (!chosen.notify.isValid() && wantedNotify && characteristic.canNotify
                && characteristic.uuid == *wantedNotify)
                chosen.notify = {s, c};
            if (!chosen.write.isValid() && characteristic.canWrite)
                chosen.write = {s, c};
        }
    }
    if (!chosen.notify.isValid())
        chosen.notify = blescale::firstWhere(services, blescale::notifies);
    if (!chosen.notify.isValid())
        throw ScaleLinkError(QStringLiteral("No notify characteristic found"));
    // The fallback looks through all services, so commands may go to another service than the one
    // that notifies.
    if (!chosen.write.isValid())
        chosen.write = blescale::firstWhere(services, blescale::takesWrites);
    if (!chosen.write.isValid())
        throw ScaleLinkError(QStringLiteral("No write characteristic found"));
    return chosen;
}

BleTransport::BleTransport(platform::LeClient &client, QString deviceId, std::optional<QString> serviceUuid,
    std::optional<QString> notifyUuid, ScaleTimeouts timeouts, QObject *parent)
    : ScaleTransport(parent), client_(client), deviceId_(std::move(deviceId)), serviceUuid_(std::move(serviceUuid)),
      notifyUuid_(std::move(notifyUuid)), timeouts_(timeouts)
{
}

BleTransport::~BleTransport()
{
    // Only the device is let go; the stream's end is not announced from a destructor.
    releaseDevice();
}

QCoro::Task<> BleTransport::connectLink()
{
    QPointer<BleTransport> self(this);
    device_ = client_.device(deviceId_);
    QPointer<platform::LeDevice> device = device_.get();
    // self is tested first because isClosed reads this object, which may have been destroyed
    // during the wait.
    auto gone = [&] { return !self || !device || isClosed(); };

    if (!device->isConnected()) {
        auto connecting = device->connectDevice(timeouts_.bleConnect);
        co_await connecting;
        if (gone())
            throw ScaleLinkError(QStringLiteral("The connection was closed"));
    }
    if (!device->isConnected()) {
        // The first state change settles it: none in time, or one that leaves the device
        // unconnected, counts as a timeout.
        auto waiting = nextEmission(device.get(), &platform::LeDevice::connectionStateChanged, timeouts_.bleConnectedWait);
        const auto state = co_await waiting;
        if (gone())
            throw ScaleLinkError(QStringLiteral("The connection was closed"));
        if (!state || !device->isConnected())
            throw ScaleLinkError(QStringLiteral("BLE connection timed out"));
    }

    auto discovering = device->discoverServices();
    const QList<platform::LeServiceInfo> services = co_await discovering;
    if (gone())
        throw ScaleLinkError(QStringLiteral("The connection was closed"));
    const ScaleCharacteristics chosen = chooseScaleCharacteristics(services, serviceUuid_, notifyUuid_);
    notify_ = chosen.notify;
    write_ = chosen.write;

    auto enabling = device->enableNotifications(notify_);
    co_await enabling;
    if (gone())
        throw ScaleLinkError(QStringLiteral("The connection was closed"));

    connect(device, &platform::LeDevice::valueChanged, this,
        [this](platform::LeCharacteristicRef characteristic, const QByteArray &value) {
            if (characteristic != notify_ || value.isEmpty())
                return;
            // The older value must go out before this newer one; if it has already gone, the call
            // does nothing.
            passLastKnownValue();
            emit chunk(value);
        });
    connect(device, &platform::LeDevice::connectionStateChanged, this, [this](bool connected) {
        if (!connected)
            disconnectLink();
    });
    // The value known before notifications began comes first: once the owner
    // listens, or before the first notification, whichever is sooner.
    lastKnownValue_ = services.at(notify_.service).characteristics.at(notify_.characteristic).value;
    // Queued, because the owner subscribes to chunk only after connectLink has finished; emitted
    // directly, the value would reach nobody.
    QMetaObject::invokeMethod(this, &BleTransport::passLastKnownValue, Qt::QueuedConnection);
}

void BleTransport::passLastKnownValue()
{
    // Taken out as it is read, so the queued call and the first notification cannot both emit it.
    const QByteArray value = std::exchange(lastKnownValue_, {});
    if (!value.isEmpty() && !isClosed())
        emit chunk(value);
}

QCoro::Task<> BleTransport::send(QString text)
{
    QPointer<BleTransport> self(this);
    QPointer<platform::LeDevice> device = device_.get();
    if (!device || !write_.isValid())
        co_return;
    const QByteArray bytes = codeUnitBytes(text);
    auto writing = device->writeWithoutResponse(write_, bytes);
    co_await writing;
    // What this client writes to the notifying characteristic is part of its value stream.
    if (self && !isClosed() && write_ == notify_ && !bytes.isEmpty())
        emit chunk(bytes);
}

QCoro::Task<> BleTransport::disconnectLink()
{
    releaseDevice();
    endStream();
    co_return;
}

void BleTransport::releaseDevice()
{
    notify_ = {};
    write_ = {};
    if (!device_)
        return;
    // device_ is emptied before the device is told to disconnect, so a nested call returns early.
    platform::LeDevice *device = device_.release();
    // Cut first, so the state change that follows does not call disconnectLink again.
    device->disconnect(this);
    // Not waited for: a device that cannot say goodbye is released all the same.
    device->disconnectDevice();
    // Deferred, because this can run inside the device's own connectionStateChanged signal.
    device->deleteLater();
}

} // namespace orvek
