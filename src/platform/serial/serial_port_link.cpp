#include "platform/bluetooth/io_device_serial_link.h"

#include <QSerialPort>

namespace orvek::platform {

namespace serialport {

// A serial device path at 9600 baud. Opening is immediate, so the outcome is
// told before connectTo answers.
class SerialPortLink final : public IoDeviceSerialLink
{
public:
    QCoro::Task<bool> connectTo(QString address) override
    {
        if (address.isEmpty()) {
            release(true);
            co_return false;
        }
        auto *port = new QSerialPort(address, this);
        take(port, address);
        port->setBaudRate(QSerialPort::Baud9600);
        connect(port, &QSerialPort::errorOccurred, this, [this, port](QSerialPort::SerialPortError error) {
            // A device that goes away (unplugged, the far end hung up) keeps
            // failing every read; the link is over at the first such error.
            if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
                const QString reason = port->errorString();
                release(false);
                emit connectionChanged(address_, false, reason);
            }
        });
        if (!port->open(QIODevice::ReadWrite)) {
            const QString reason = port->errorString();
            release(false);
            emit connectionChanged(address, false, reason);
            co_return true;
        }
        emit connectionChanged(address, true, QStringLiteral("connected"));
        co_return true;
    }

protected:
    bool isUp() const override { return device_ && device_->isOpen(); }
};

} // namespace serialport

std::unique_ptr<ClassicSerialLink> createSerialPortLink()
{
    return std::make_unique<serialport::SerialPortLink>();
}

} // namespace orvek::platform
