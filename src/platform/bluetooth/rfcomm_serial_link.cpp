/*
 * Opens a classic Bluetooth serial connection through a QBluetoothSocket and reports its course
 * through connectionChanged.
 */
#include "platform/bluetooth/io_device_serial_link.h"

#include <QBluetoothAddress>
#include <QBluetoothSocket>
#include <QBluetoothUuid>

namespace orvek::platform {

namespace rfcomm {

// The Serial Port profile over RFCOMM; a new connection replaces the old one.
class RfcommSerialLink final : public IoDeviceSerialLink
{
public:
    // True means only that an attempt has started; whether it succeeds is told later by
    // connectionChanged. An address that does not parse gives false without a socket being made.
    QCoro::Task<bool> connectTo(QString address) override
    {
        const QBluetoothAddress device(address);
        if (device.isNull()) {
            release(true);
            co_return false;
        }
        auto *socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this);
        take(socket, address);
        connect(socket, &QBluetoothSocket::connected, this,
            [this] { emit connectionChanged(address_, true, QStringLiteral("connected")); });
        connect(socket, &QBluetoothSocket::disconnected, this,
            [this] { emit connectionChanged(address_, false, QStringLiteral("disconnected")); });
        // The socket is the sender, so the captured pointer is valid whenever this handler runs.
        connect(socket, &QBluetoothSocket::errorOccurred, this,
            [this, socket] { emit connectionChanged(address_, false, socket->errorString()); });
        socket->connectToService(device, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
        co_return true;
    }

protected:
    // A socket that is still connecting counts as down. The cast gives null for a missing device
    // or one of another type, which also counts as down.
    bool isUp() const override
    {
        const auto *socket = qobject_cast<const QBluetoothSocket *>(device_.data());
        return socket && socket->state() == QBluetoothSocket::SocketState::ConnectedState;
    }
};

} // namespace rfcomm

std::unique_ptr<ClassicSerialLink> createRfcommSerialLink()
{
    return std::make_unique<rfcomm::RfcommSerialLink>();
}

} // namespace orvek::platform
