#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek::platform {

// A characteristic as service discovery found it. Service and characteristic are
// named by their positions in the discovery answer, so two with the same UUID
// stay apart.
struct LeCharacteristicInfo
{
    QUuid uuid;
    bool canNotify = false;
    bool canWrite = false; // write with response
    QByteArray value;      // the last value known after discovery
};

struct LeServiceInfo
{
    QUuid uuid;
    QList<LeCharacteristicInfo> characteristics;
};

struct LeCharacteristicRef
{
    int service = -1;
    int characteristic = -1;
    bool isValid() const { return service >= 0 && characteristic >= 0; }
    bool operator==(const LeCharacteristicRef &) const = default;
};

// One remote Bluetooth LE device. Every failing step throws with the client's
// reason.
class LeDevice : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isConnected() const = 0;
    // Completes once connected; throws on failure or when the time-out runs out.
    virtual QCoro::Task<> connectDevice(std::chrono::milliseconds timeout) = 0;
    virtual QCoro::Task<QList<LeServiceInfo>> discoverServices() = 0;
    // Switches notifications on through the characteristic's configuration descriptor.
    virtual QCoro::Task<> enableNotifications(LeCharacteristicRef characteristic) = 0;
    virtual QCoro::Task<> writeWithoutResponse(LeCharacteristicRef characteristic, QByteArray value) = 0;
    virtual QCoro::Task<> disconnectDevice() = 0;

signals:
    void connectionStateChanged(bool connected);
    // A notification of the device.
    void valueChanged(orvek::platform::LeCharacteristicRef characteristic, const QByteArray &value);
};

// The Bluetooth LE client: a device handle for a remote id (the device address).
class LeClient
{
public:
    virtual ~LeClient() = default;
    virtual std::unique_ptr<LeDevice> device(const QString &remoteId) = 0;
};

// The client over the system's adapter.
std::unique_ptr<LeClient> createSystemLeClient();

} // namespace orvek::platform

Q_DECLARE_METATYPE(orvek::platform::LeCharacteristicRef)
