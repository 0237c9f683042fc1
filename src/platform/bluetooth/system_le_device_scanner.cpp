/*
 * Scans for Bluetooth LE devices with a single discovery agent, made on the first scan and used
 * again. Each advertisement it reports goes through heard, which adds it to results_ and emits the
 * whole list, so listeners get everything heard since the scan began.
 */
#include "platform/bluetooth/le_device_scanner.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QPointer>
#include <stdexcept>

namespace orvek::platform {

namespace lescan {

class SystemLeDeviceScanner final : public LeDeviceScanner
{
public:
    QCoro::Task<AdapterState> adapterState() override
    {
        QBluetoothLocalDevice adapter;
        if (!adapter.isValid())
            co_return AdapterState::Unavailable;
        co_return adapter.hostMode() == QBluetoothLocalDevice::HostPoweredOff ? AdapterState::Off : AdapterState::On;
    }

    bool isScanning() const override { return agent_ && agent_->isActive(); }

    QCoro::Task<> startScan(std::chrono::milliseconds duration) override
    {
        if (!agent_) {
            agent_ = new QBluetoothDeviceDiscoveryAgent(this);
            connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, &SystemLeDeviceScanner::heard);
            // deviceUpdated also says which fields changed; only the device itself is needed here.
            connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [this](const QBluetoothDeviceInfo &info) { heard(info); });
        }
        results_.clear();
        // The figure is in milliseconds, and Qt takes 0 as a scan that runs until it is stopped.
        agent_->setLowEnergyDiscoveryTimeout(static_cast<int>(duration.count()));
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        // The task ends once the scan has begun, so only an error known by then is thrown.
        if (agent_->error() != QBluetoothDeviceDiscoveryAgent::NoError)
            throw std::runtime_error(agent_->errorString().toStdString());
        co_return;
    }

    QCoro::Task<> stopScan() override
    {
        if (isScanning())
            agent_->stop();
        co_return;
    }

private:
    // Entries are added and not merged: a device reported three times has three entries, the
    // latest last.
    void heard(const QBluetoothDeviceInfo &info)
    {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        results_.append({info.address().toString(), info.name(), info.rssi()});
        emit resultsChanged(results_);
    }

    QPointer<QBluetoothDeviceDiscoveryAgent> agent_;
    QList<LeScanResult> results_;
};

} // namespace lescan

std::unique_ptr<LeDeviceScanner> createSystemLeDeviceScanner()
{
    return std::make_unique<lescan::SystemLeDeviceScanner>();
}

} // namespace orvek::platform
