#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek::platform {

enum class AdapterState { Unavailable, Off, On };

// One advertisement heard during a scan.
struct LeScanResult
{
    QString remoteId;
    QString name; // as the device advertises it; may be empty
    int rssi = 0; // dBm
    bool operator==(const LeScanResult &) const = default;
};

// Scans for Bluetooth LE devices. resultsChanged carries every result of the
// current scan so far, a device heard again appearing again.
class LeDeviceScanner : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<AdapterState> adapterState() = 0;
    virtual bool isScanning() const = 0;
    // Starts a scan that stops by itself after the duration; throws when it cannot start.
    virtual QCoro::Task<> startScan(std::chrono::milliseconds duration) = 0;
    virtual QCoro::Task<> stopScan() = 0;

signals:
    void resultsChanged(const QList<orvek::platform::LeScanResult> &results);
};

std::unique_ptr<LeDeviceScanner> createSystemLeDeviceScanner();

// A device found by classic Bluetooth discovery, or a bonded one (signal 0).
struct ClassicDeviceResult
{
    QString address;
    QString name;
    int rssi = 0;
    bool operator==(const ClassicDeviceResult &) const = default;
};

// Classic Bluetooth: runtime permissions, the adapter switch, the bonded devices
// and discovery.
class ClassicDeviceDiscovery : public QObject
{
    Q_OBJECT
public:
    enum class Permission { Connect, Scan };

    using QObject::QObject;

    virtual QCoro::Task<bool> requestPermission(Permission permission) = 0;
    virtual bool isEnabled() const = 0;
    // True once the adapter is on; throws when asking fails.
    virtual QCoro::Task<bool> requestEnable() = 0;
    virtual QCoro::Task<QList<ClassicDeviceResult>> bondedDevices() = 0;
    // Throws when discovery cannot start.
    virtual void startDiscovery() = 0;
    virtual void cancelDiscovery() = 0;

signals:
    void deviceFound(const orvek::platform::ClassicDeviceResult &result);
    void discoveryFinished();
    void discoveryFailed(const QString &reason);
};

std::unique_ptr<ClassicDeviceDiscovery> createSystemClassicDeviceDiscovery();

} // namespace orvek::platform
