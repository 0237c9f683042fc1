#pragma once

#include "platform/bluetooth/classic_serial_link.h"

#include <QIODevice>
#include <QPointer>

namespace orvek::platform {

// What the serial links share: one device at a time, its bytes handed on as
// they come, text out as UTF-8.
class IoDeviceSerialLink : public ClassicSerialLink
{
    Q_OBJECT
public:
    using ClassicSerialLink::ClassicSerialLink;

    QCoro::Task<> sendText(QString text) override;
    QCoro::Task<> disconnectLink() override;

protected:
    // Drops the device held for another address (whoever listened for it hears
    // that it is gone; a new attempt on the same device is left alone), then
    // holds this one.
    void take(QIODevice *device, const QString &address);
    // Closes and forgets the device; with announce, says the link went down.
    void release(bool announce);
    // Whether the device is up for writing.
    virtual bool isUp() const = 0;

    QPointer<QIODevice> device_;
    QString address_;
};

} // namespace orvek::platform
