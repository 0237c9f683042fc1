/*
 * Sends print jobs to a Bluetooth LE printer in pieces that fit the link's MTU. connectTo runs
 * establish, which connects the controller, discovers the services and lets
 * findWritableCharacteristic pick the target; write then splits a job and awaits writeChunk for
 * each piece. These steps share controller_, service_ and characteristic_, which drop lets go of.
 * The object can be destroyed during a co_await, so members are touched again only after a
 * QPointer to it has been tested.
 */
#include "platform/bluetooth/le_printer_link.h"

#include "platform/async/next_emission.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>
#include <chrono>

namespace orvek::platform {

using namespace std::chrono_literals;

namespace {

constexpr auto kConnectTimeout = 10s;
constexpr auto kDiscoveryTimeout = 10s;
constexpr auto kWriteTimeout = 5s;

} // namespace

// A write request spends 3 bytes of the MTU on its opcode and handle, so an MTU of 185 leaves 182:
// 400 bytes become pieces of 182, 182 and 36. The floor of 20 matches the smallest LE MTU, 23, and
// also covers a controller that knows no MTU and reports -1. Empty input gives no pieces.
QList<QByteArray> splitForMtu(const QByteArray &bytes, int mtu)
{
    const qsizetype size = std::max(20, mtu - 3);
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < bytes.size(); at += size)
        chunks << bytes.mid(at, size);
    return chunks;
}

LowEnergyPrinterLink::LowEnergyPrinterLink(QObject *parent) : BluetoothPrinterLink(parent) {}

LowEnergyPrinterLink::~LowEnergyPrinterLink()
{
    drop();
}

bool LowEnergyPrinterLink::isConnected() const
{
    return controller_ && controller_->state() == QLowEnergyController::DiscoveredState && service_
        && characteristic_.isValid();
}

QString LowEnergyPrinterLink::connectedAddress() const
{
    return isConnected() ? address_ : QString();
}

// deleteLater leaves both QPointers set until the event loop deletes the objects, so it is the
// cleared characteristic that makes isConnected false at once.
void LowEnergyPrinterLink::drop()
{
    address_.clear();
    characteristic_ = {};
    if (service_)
        service_->deleteLater();
    if (controller_) {
        controller_->disconnect(this);
        controller_->disconnectFromDevice();
        controller_->deleteLater();
    }
}

QCoro::Task<bool> LowEnergyPrinterLink::connectTo(QString address)
{
    QPointer<LowEnergyPrinterLink> self(this);
    const bool ok = co_await establish(address);
    if (!self)
        co_return false;
    if (ok)
        address_ = address;
    else
        drop(); // a half-made link must not look like a printer
    co_return ok;
}

QCoro::Task<bool> LowEnergyPrinterLink::establish(QString address)
{
    drop();
    const QBluetoothAddress device(address);
    if (device.isNull())
        co_return false;
    QPointer<LowEnergyPrinterLink> self(this);
    // The local pointer stays with this attempt's controller even if another connectTo replaces
    // controller_ during a wait.
    QPointer<QLowEnergyController> controller =
        QLowEnergyController::createCentral(QBluetoothDeviceInfo(device, QString(), 0), this);
    controller_ = controller;
    controller->connectToDevice();
    // Connected, an error, or a printer that never answers (the time-out).
    while (controller && controller->state() != QLowEnergyController::ConnectedState) {
        if (controller->error() != QLowEnergyController::NoError)
            co_return false;
        // The limit covers one wait, not the whole loop: each state change on the way to
        // ConnectedState starts a new 10 s. An empty result means the time ran out.
        const auto state = co_await nextEmission(controller.get(), &QLowEnergyController::stateChanged, kConnectTimeout);
        if (!self || !controller || !state || *state == QLowEnergyController::UnconnectedState)
            co_return false;
    }
    if (!controller)
        co_return false;
    controller->discoverServices();
    while (controller && controller->state() != QLowEnergyController::DiscoveredState) {
        const auto state = co_await nextEmission(controller.get(), &QLowEnergyController::stateChanged, kDiscoveryTimeout);
        if (!self || !state || *state == QLowEnergyController::UnconnectedState)
            co_return false;
    }
    if (!self || !controller)
        co_return false;
    co_return co_await findWritableCharacteristic();
}

QCoro::Task<bool> LowEnergyPrinterLink::findWritableCharacteristic()
{
    QPointer<LowEnergyPrinterLink> self(this);
    const auto uuids = controller_->services();
    for (const QBluetoothUuid &uuid : uuids) {
        if (!self || !controller_)
            co_return false;
        QPointer<QLowEnergyService> service = controller_->createServiceObject(uuid, this);
        if (!service)
            continue;
        service->discoverDetails();
        while (service && service->state() != QLowEnergyService::RemoteServiceDiscovered
            && service->error() == QLowEnergyService::NoError) {
            const auto state = co_await nextEmission(service.get(), &QLowEnergyService::stateChanged, kDiscoveryTimeout);
            if (!state)
                break;
        }
        if (!self)
            co_return false;
        // A service that fails or times out is passed over, so one bad service does not hide a
        // writable one further on.
        if (!service || service->state() != QLowEnergyService::RemoteServiceDiscovered) {
            if (service)
                service->deleteLater();
            continue;
        }
        for (const QLowEnergyCharacteristic &c : service->characteristics()) {
            const auto props = c.properties();
            // Either kind of write is enough here; writeChunk chooses between them later.
            if (props & (QLowEnergyCharacteristic::Write | QLowEnergyCharacteristic::WriteNoResponse)) {
                service_ = service;
                characteristic_ = c;
                co_return true;
            }
        }
        service->deleteLater();
    }
    co_return false;
}

// The chunk is held by reference across a co_await, so the caller must keep it alive until the
// task ends. write does, because its loop owns the list of pieces.
QCoro::Task<bool> LowEnergyPrinterLink::writeChunk(const QByteArray &chunk)
{
    QPointer<QLowEnergyService> service = service_;
    if (!service || !characteristic_.isValid())
        co_return false;
    // Preferred when the characteristic offers both kinds. No confirmation follows, so true means
    // only that the service reported no error, not that the printer has the data.
    if (characteristic_.properties() & QLowEnergyCharacteristic::WriteNoResponse) {
        service->writeCharacteristic(characteristic_, chunk, QLowEnergyService::WriteWithoutResponse);
        co_return service->error() == QLowEnergyService::NoError;
    }
    // Listening before writing: the confirmation may come while the write is handed over.
    auto confirmed = nextEmission(service.get(), &QLowEnergyService::characteristicWritten, kWriteTimeout);
    service->writeCharacteristic(characteristic_, chunk, QLowEnergyService::WriteWithResponse);
    const auto written = co_await confirmed;
    co_return written.has_value() && service && service->error() == QLowEnergyService::NoError;
}

QCoro::Task<bool> LowEnergyPrinterLink::write(QByteArray bytes)
{
    QPointer<LowEnergyPrinterLink> self(this);
    // One writer at a time keeps jobs whole and in the order they were issued.
    while (writing_) {
        co_await nextEmission(this, &LowEnergyPrinterLink::writeSlotFreed);
        if (!self)
            co_return false;
    }
    // Tested after the wait, since the link may have dropped while another job was printing.
    if (!isConnected())
        co_return false;
    writing_ = true;
    bool ok = true;
    for (const QByteArray &chunk : splitForMtu(bytes, controller_->mtu())) {
        ok = co_await writeChunk(chunk);
        if (!self)
            co_return false;
        // Pieces already sent stay sent, so false can still mean a partly printed job.
        if (!ok)
            break;
    }
    // Reached after a failed piece as well, otherwise later jobs would wait for ever.
    writing_ = false;
    emit writeSlotFreed();
    co_return ok;
}

QCoro::Task<> LowEnergyPrinterLink::disconnectLink()
{
    drop();
    co_return;
}

} // namespace orvek::platform
