#pragma once

#include <QObject>
#include <QString>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothDeviceInfo;

namespace orvek::platform {

// Scans for Bluetooth LE devices that advertise a name (printers always do).
class BlePrinterScanner : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // False when the scan cannot start (no adapter, Bluetooth switched off).
    virtual bool start() = 0;
    virtual void stop() = 0;

signals:
    void deviceFound(const QString &address, const QString &name, bool connected);
    void failed(const QString &reason);
};

// The real scanner over the system's Bluetooth adapter.
class SystemBlePrinterScanner final : public BlePrinterScanner
{
    Q_OBJECT
public:
    explicit SystemBlePrinterScanner(QObject *parent = nullptr);
    bool start() override;
    void stop() override;

private:
    void onDevice(const QBluetoothDeviceInfo &info);

    QBluetoothDeviceDiscoveryAgent *agent_ = nullptr;
};

} // namespace orvek::platform
