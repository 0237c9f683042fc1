#pragma once

#include "printers/services/delivery_error.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <qcoro/qcorotask.h>

class QTcpSocket;

namespace orvek {

struct TcpPrintTimeouts
{
    std::chrono::milliseconds connect{5000};
    // A printer that takes the connection but stops reading: the job fails once
    // no byte has left for this long, instead of hanging the till.
    std::chrono::milliseconds writeStall{10000};
};

// Sends one job over raw TCP (port 9100 on receipt printers): connect, write every
// byte, wait until the kernel took them all, close. Nothing is read back. One
// connection per job.
QCoro::Task<DeliveryError> sendOverTcp(QString host, quint16 port, QByteArray bytes, TcpPrintTimeouts timeouts = {});

namespace detail {

// The job as a small state machine; it emits finished exactly once.
class TcpPrintJob : public QObject
{
    Q_OBJECT
public:
    TcpPrintJob(QByteArray bytes, TcpPrintTimeouts timeouts);
    ~TcpPrintJob() override;
    void start(const QString &host, quint16 port);
    DeliveryError result() const { return result_; }

signals:
    void finished();

private:
    void onConnected();
    void onBytesWritten();
    void onError();
    void finish(DeliveryError error);

    QTcpSocket *socket_;
    QByteArray bytes_;
    TcpPrintTimeouts timeouts_;
    QTimer timer_;
    bool closing_ = false;
    bool done_ = false;
    DeliveryError result_ = DeliveryError::CannotConnect;
};

} // namespace detail

} // namespace orvek
