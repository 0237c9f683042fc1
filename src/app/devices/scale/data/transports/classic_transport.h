#pragma once

#include "devices/scale/data/transports/scale_transport.h"

#include <QMetaObject>
#include <QPointer>
#include <optional>

namespace orvek {

namespace platform {
class ClassicSerialLink;
}

// A scale on a classic Bluetooth serial link, the one link of the application.
class ClassicTransport final : public ScaleTransport
{
    Q_OBJECT
public:
    ClassicTransport(platform::ClassicSerialLink &link, QString address, std::chrono::milliseconds connectTimeout,
        QObject *parent = nullptr);
    ~ClassicTransport() override;

    QCoro::Task<> connectLink() override;
    QCoro::Task<> disconnectLink() override;
    // Never fails: what the link cannot take is dropped.
    QCoro::Task<> send(QString text) override;

signals:
    void settled();

private:
    void dropSubscriptions();

    // The application's link; it may be replaced (tests) while a transport still stands.
    QPointer<platform::ClassicSerialLink> link_;
    QString address_;
    std::chrono::milliseconds connectTimeout_;
    QList<QMetaObject::Connection> subscriptions_;
    bool attempted_ = false;
    bool linked_ = false;
};

} // namespace orvek
