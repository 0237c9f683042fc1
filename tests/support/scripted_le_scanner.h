#pragma once

#include "platform/bluetooth/le_device_scanner.h"

#include <stdexcept>

namespace orvek::test {

// Stands in for the Bluetooth LE scan: the adapter in the scripted state, a scan
// that starts or fails as told; the test announces what is heard.
class ScriptedLeScanner final : public platform::LeDeviceScanner
{
    Q_OBJECT
public:
    QCoro::Task<platform::AdapterState> adapterState() override
    {
        const platform::AdapterState state = adapter;
        co_return state;
    }
    bool isScanning() const override { return scanning; }

    QCoro::Task<> startScan(std::chrono::milliseconds duration) override
    {
        if (startFails)
            throw std::runtime_error("scan refused");
        ++starts;
        lastDuration = duration;
        heard.clear();
        scanning = true;
        co_return;
    }

    QCoro::Task<> stopScan() override
    {
        ++stops;
        scanning = false;
        co_return;
    }

    void hear(const QString &remoteId, const QString &name, int rssi)
    {
        heard.append({remoteId, name, rssi});
        emit resultsChanged(heard);
    }

    platform::AdapterState adapter = platform::AdapterState::On;
    bool startFails = false;
    bool scanning = false;
    int starts = 0;
    int stops = 0;
    std::chrono::milliseconds lastDuration{0};
    QList<platform::LeScanResult> heard;
};

// Stands in for classic Bluetooth: permissions, the adapter switch and bonded
// devices as scripted; the test announces discovery results and its end.
class ScriptedClassicDiscovery final : public platform::ClassicDeviceDiscovery
{
    Q_OBJECT
public:
    QCoro::Task<bool> requestPermission(Permission permission) override
    {
        asked.append(permission);
        co_return permission == Permission::Connect ? mayConnect : mayScan;
    }
    bool isEnabled() const override { return enabled; }
    QCoro::Task<bool> requestEnable() override
    {
        ++enableRequests;
        if (enableFails)
            throw std::runtime_error("the adapter cannot be switched");
        enabled = enableAnswer;
        co_return enableAnswer;
    }
    QCoro::Task<QList<platform::ClassicDeviceResult>> bondedDevices() override
    {
        // A copy: g++ 12 moves a member named in co_return out of the object.
        QList<platform::ClassicDeviceResult> devices = bonded;
        co_return devices;
    }
    void startDiscovery() override
    {
        if (startFails)
            throw std::runtime_error("discovery refused");
        ++discoveries;
    }
    void cancelDiscovery() override { ++cancels; }

    void find(const QString &address, const QString &name, int rssi)
    {
        emit deviceFound({address, name, rssi});
    }
    void finish() { emit discoveryFinished(); }

    bool mayConnect = true;
    bool mayScan = true;
    bool enabled = true;
    bool enableAnswer = true;
    bool enableFails = false;
    bool startFails = false;
    QList<platform::ClassicDeviceResult> bonded;
    QList<Permission> asked;
    int enableRequests = 0;
    int discoveries = 0;
    int cancels = 0;
};

} // namespace orvek::test
