#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace orvek::platform {

// The one Bluetooth receipt printer the device holds a link to, addressed by its
// device address. Writes go out in the order they were issued.
class BluetoothPrinterLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isConnected() const = 0;
    // The printer the link holds; empty when it holds none.
    virtual QString connectedAddress() const = 0;
    // True once the link is up and a characteristic the printer takes data on was found.
    virtual QCoro::Task<bool> connectTo(QString address) = 0;
    // True when every byte was handed to the printer.
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
    virtual QCoro::Task<> disconnectLink() = 0;
};

// A write split into pieces that fit one ATT packet of the link: the MTU less the
// 3-byte ATT header, and never less than the 20 bytes every link carries.
QList<QByteArray> splitForMtu(const QByteArray &bytes, int mtu);

} // namespace orvek::platform
