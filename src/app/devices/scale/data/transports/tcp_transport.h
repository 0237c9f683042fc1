#pragma once

#include "devices/scale/data/transports/scale_transport.h"

#include <QPointer>

class QTcpSocket;

namespace orvek {

// A scale on the network: a plain TCP connection.
class TcpTransport final : public ScaleTransport
{
    Q_OBJECT
public:
    TcpTransport(QString host, quint16 port, std::chrono::milliseconds connectTimeout, QObject *parent = nullptr);
    ~TcpTransport() override;

    QCoro::Task<> connectLink() override;
    QCoro::Task<> disconnectLink() override;
    // Nothing without a link; a socket failure is raised.
    QCoro::Task<> send(QString text) override;

private:
    void readAvailable();
    void releaseSocket();

    QString host_;
    quint16 port_;
    std::chrono::milliseconds connectTimeout_;
    QPointer<QTcpSocket> socket_;
};

} // namespace orvek
