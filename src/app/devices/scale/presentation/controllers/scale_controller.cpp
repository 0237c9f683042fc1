/*
 * Forwards a screen's scale actions to the repository and keeps no state besides that reference,
 * so the repository must outlive the controller. Exceptions from the repository reach whoever
 * awaits the call.
 */
#include "devices/scale/presentation/controllers/scale_controller.h"

namespace orvek {

QCoro::Task<bool> ScaleController::connectToDevice(
    QString deviceId, DeviceType type, std::optional<ScaleConnectionParams> connectionParams)
{
    auto connecting = repository_.connectToDevice(deviceId, type, connectionParams);
    const bool connected = co_await connecting;
    co_return connected;
}

QCoro::Task<> ScaleController::connectToStoredDevice()
{
    auto connecting = repository_.connectToStoredDevice();
    co_await connecting;
}

QCoro::Task<> ScaleController::send(QString command)
{
    auto sending = repository_.send(command);
    co_await sending;
}

QCoro::Task<> ScaleController::tare()
{
    auto sending = repository_.tare();
    co_await sending;
}

QCoro::Task<> ScaleController::disconnect()
{
    auto closing = repository_.disconnectDevice();
    co_await closing;
}

void ScaleController::dispose()
{
    // Dropping the returned task does not cancel it: a QCoro task starts running at the call
    // itself.
    repository_.disconnectDevice();
}

} // namespace orvek
