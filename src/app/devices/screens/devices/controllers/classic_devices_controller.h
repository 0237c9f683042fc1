#pragma once

#include "core/controller.h"
#include "platform/bluetooth/le_device_scanner.h"

#include <QList>
#include <QMetaObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek {

// Classic Bluetooth devices for the scale pairing screen: the bonded ones
// first, then what discovery finds, one entry per address.
class ClassicDevicesController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its binding")
    Q_PROPERTY(bool isDiscovering READ isDiscovering NOTIFY isDiscoveringChanged)
public:
    explicit ClassicDevicesController(QObject *parent = nullptr);
    explicit ClassicDevicesController(
        std::unique_ptr<platform::ClassicDeviceDiscovery> discovery, QObject *parent = nullptr);
    ~ClassicDevicesController() override;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> startScan();

    // In the order each address was first found.
    const QList<platform::ClassicDeviceResult> &discoveredDevices() const { return devices_; }
    bool isDiscovering() const { return isDiscovering_; }

signals:
    void isDiscoveringChanged();
    void discoveredDevicesChanged();

private:
    QCoro::Task<bool> requestPermissions();
    void put(const platform::ClassicDeviceResult &result);
    void cancelSubscription();
    void setDiscovering(bool discovering);

    std::unique_ptr<platform::ClassicDeviceDiscovery> discovery_;
    QList<QMetaObject::Connection> subscription_;
    QList<platform::ClassicDeviceResult> devices_;
    bool isDiscovering_ = false;
};

} // namespace orvek
