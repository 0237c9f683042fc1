#pragma once

#include "devices/scale/domain/repositories/scale_repository.h"

namespace orvek {

// What a screen does with its scale link. Readings are not passed through here:
// whoever shows them listens to the repository itself.
class ScaleController
{
public:
    explicit ScaleController(ScaleRepository &repository) : repository_(repository) {}

    QCoro::Task<bool> connectToDevice(
        QString deviceId, DeviceType type, std::optional<ScaleConnectionParams> connectionParams = std::nullopt);
    QCoro::Task<> connectToStoredDevice();
    QCoro::Task<> send(QString command);
    QCoro::Task<> tare();
    QCoro::Task<> disconnect();
    // Starts the disconnect without waiting; the link is closed when this returns.
    void dispose();

private:
    ScaleRepository &repository_;
};

} // namespace orvek
