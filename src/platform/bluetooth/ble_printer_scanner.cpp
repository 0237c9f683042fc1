/*
 * Runs Qt's low-energy discovery and reports each named device with its address and whether it is
 * connected now. start() creates the discovery agent on first use and keeps it for later scans;
 * new and updated devices both pass through onDevice().
 */
#include "platform/bluetooth/ble_printer_scanner.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>

namespace orvek::platform {

SystemBlePrinterScanner::SystemBlePrinterScanner(QObject *parent) : BlePrinterScanner(parent) {}

bool SystemBlePrinterScanner::start()
{
    QBluetoothLocalDevice adapter;
    if (!adapter.isValid() || adapter.hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        return false;
    // Created once as a child of this object, so a restart does not connect the signals twice and
    // report devices double.
    if (!agent_) {
        agent_ = new QBluetoothDeviceDiscoveryAgent(this);
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &SystemBlePrinterScanner::onDevice);
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
            [this](const QBluetoothDeviceInfo &info) { onDevice(info); });
        connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
            [this] { emit failed(agent_->errorString()); });
    }
    agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    // Catches only an error known right after starting; later ones arrive through failed().
    return agent_->error() == QBluetoothDeviceDiscoveryAgent::NoError;
}

void SystemBlePrinterScanner::stop()
{
    if (agent_ && agent_->isActive())
        agent_->stop();
}

void SystemBlePrinterScanner::onDevice(const QBluetoothDeviceInfo &info)
{
    // Tests the bit, so devices offering both classic and low energy pass. A device without a name
    // yet is skipped, but can still be reported by a later update.
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration) || info.name().isEmpty())
        return;
    const bool connected = QBluetoothLocalDevice().connectedDevices().contains(info.address());
    emit deviceFound(info.address().toString(), info.name(), connected);
}

} // namespace orvek::platform
