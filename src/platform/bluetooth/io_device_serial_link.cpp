/*
 * Holds one QIODevice for the serial links, passing its incoming bytes to dataReceived and writing
 * text to it. take() owns the device from then on, and release() is where it is closed and
 * deleted.
 */
#include "platform/bluetooth/io_device_serial_link.h"

#include <stdexcept>

namespace orvek::platform {

void IoDeviceSerialLink::take(QIODevice *device, const QString &address)
{
    // Must run before address_ changes, because release() announces the old address.
    release(address != address_);
    address_ = address;
    device_ = device;
    connect(device, &QIODevice::readyRead, this, [this, device] {
        const QByteArray data = device->readAll();
        if (!data.isEmpty())
            emit dataReceived(data);
    });
}

void IoDeviceSerialLink::release(bool announce)
{
    if (!device_)
        return;
    QIODevice *device = device_;
    // Forgotten before closing and announcing, so a listener that calls back in finds no device
    // and a nested release() returns at once.
    device_ = nullptr;
    // A link closed here says nothing more of its own.
    device->disconnect(this);
    device->close();
    // Deletion waits for the event loop, as this may run inside one of the device's own signals.
    device->deleteLater();
    if (announce)
        emit connectionChanged(address_, false, QStringLiteral("disconnected"));
}

QCoro::Task<> IoDeviceSerialLink::sendText(QString text)
{
    if (!device_ || !isUp())
        throw std::runtime_error("the serial link is not connected");
    // Only a negative result is a failure; success means the device accepted the bytes, not that
    // they have been sent.
    if (device_->write(text.toUtf8()) < 0)
        throw std::runtime_error(device_->errorString().toStdString());
    co_return;
}

QCoro::Task<> IoDeviceSerialLink::disconnectLink()
{
    release(true);
    co_return;
}

} // namespace orvek::platform
