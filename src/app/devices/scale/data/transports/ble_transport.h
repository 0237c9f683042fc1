#pragma once

#include "devices/scale/data/transports/scale_transport.h"
#include "platform/bluetooth/le_client.h"

#include <QList>
#include <memory>
#include <optional>

namespace orvek {

// The notify and write characteristics a Bluetooth LE scale is used through.
struct ScaleCharacteristics
{
    platform::LeCharacteristicRef notify;
    platform::LeCharacteristicRef write;
};

// Prefers the configured service (its first notifying characteristic of the
// configured UUID, its first writable one), then the first notifying and the
// first writable characteristic of any service. UUIDs compare as values: "ffe0"
// equals "0000ffe0-0000-1000-8000-00805f9b34fb". Throws ScaleLinkError when the
// device has no characteristic that notifies or none that takes writes.
ScaleCharacteristics chooseScaleCharacteristics(const QList<platform::LeServiceInfo> &services,
    const std::optional<QString> &serviceUuid, const std::optional<QString> &notifyUuid);

// A Bluetooth LE scale: readings arrive as notifications, commands go out as
// writes without response.
class BleTransport final : public ScaleTransport
{
    Q_OBJECT
public:
    BleTransport(platform::LeClient &client, QString deviceId, std::optional<QString> serviceUuid,
        std::optional<QString> notifyUuid, ScaleTimeouts timeouts, QObject *parent = nullptr);
    ~BleTransport() override;

    QCoro::Task<> connectLink() override;
    QCoro::Task<> disconnectLink() override;
    // Nothing when no write characteristic is held; a failed write is raised.
    QCoro::Task<> send(QString text) override;

private:
    void releaseDevice();
    void passLastKnownValue();

    platform::LeClient &client_;
    QString deviceId_;
    std::optional<QString> serviceUuid_;
    std::optional<QString> notifyUuid_;
    ScaleTimeouts timeouts_;
    std::unique_ptr<platform::LeDevice> device_;
    platform::LeCharacteristicRef notify_;
    platform::LeCharacteristicRef write_;
    QByteArray lastKnownValue_;
};

} // namespace orvek
