#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek::platform {

// A serial byte link to one device at a time (a scale's classic Bluetooth serial
// port, or a serial device path). The application holds one shared instance.
// connectTo only says whether the attempt could be started; whether the link came
// up, and later that it went down, is told by connectionChanged.
class ClassicSerialLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<bool> connectTo(QString address) = 0;
    // Sends the text as UTF-8. Throws when the link cannot take it.
    virtual QCoro::Task<> sendText(QString text) = 0;
    virtual QCoro::Task<> disconnectLink() = 0;

signals:
    // status: a short reason ("connected", "disconnected" or the link's error).
    void connectionChanged(const QString &address, bool connected, const QString &status);
    void dataReceived(const QByteArray &data);
};

// The link of this application: RFCOMM on the Serial Port profile.
std::unique_ptr<ClassicSerialLink> createRfcommSerialLink();
// A serial device path ("/dev/ttyUSB0", "COM3"), 9600 baud 8N1.
std::unique_ptr<ClassicSerialLink> createSerialPortLink();

} // namespace orvek::platform
