/*
 * Carries scale traffic over a QTcpSocket that connectLink creates and releaseSocket gives up.
 * Connecting and sending both loop on socket signals under a single deadline, and check after each
 * wait that the transport and socket still exist. Once connected, readyRead feeds chunk, while a
 * disconnect or socket error ends the stream through disconnectLink.
 */
#include "devices/scale/data/transports/tcp_transport.h"

#include "platform/async/next_emission.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace orvek {

namespace tcpscale {

std::chrono::milliseconds remaining(const QDeadlineTimer &deadline)
{
    // QDeadlineTimer reports -1 for a deadline that never expires; the clamp turns that into 0, so
    // the result is never negative.
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace tcpscale

TcpTransport::TcpTransport(QString host, quint16 port, std::chrono::milliseconds connectTimeout, QObject *parent)
    : ScaleTransport(parent), host_(std::move(host)), port_(port), connectTimeout_(connectTimeout)
{
}

TcpTransport::~TcpTransport()
{
    releaseSocket();
}

QCoro::Task<> TcpTransport::connectLink()
{
    QPointer<TcpTransport> self(this);
    QPointer<QTcpSocket> socket = new QTcpSocket(this);
    socket_ = socket;
    const QDeadlineTimer deadline(connectTimeout_);
    socket->connectToHost(host_, port_);
    // Each state change wakes the loop, but the deadline is not restarted: with 10 s allowed, a
    // host lookup of 2 s leaves 8 s for the rest.
    while (socket && socket->state() != QAbstractSocket::ConnectedState) {
        // connectToHost has left this state already, so being back in it means the attempt failed.
        if (socket->state() == QAbstractSocket::UnconnectedState)
            break;
        auto waiting = nextEmission(socket.get(), &QAbstractSocket::stateChanged, tcpscale::remaining(deadline));
        const auto changed = co_await waiting;
        if (!self)
            throw ScaleLinkError(QStringLiteral("The scale link was released"));
        if (!socket)
            break;
        if (!changed) {
            releaseSocket();
            throw ScaleLinkError(QStringLiteral("Connection timed out"));
        }
    }
    if (!socket || isClosed())
        throw ScaleLinkError(QStringLiteral("The connection was closed"));
    if (socket->state() != QAbstractSocket::ConnectedState) {
        // Copied first, because releaseSocket aborts the socket and schedules its deletion.
        const QString reason = socket->errorString();
        releaseSocket();
        throw ScaleLinkError(reason);
    }
    // Hooked up only now, so a failed attempt is reported by the exception alone, without closed
    // being emitted.
    connect(socket, &QTcpSocket::readyRead, this, &TcpTransport::readAvailable);
    connect(socket, &QTcpSocket::disconnected, this, [this] { disconnectLink(); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this] { disconnectLink(); });
    // Bytes that came with the connection were announced before anyone listened.
    QMetaObject::invokeMethod(this, &TcpTransport::readAvailable, Qt::QueuedConnection);
}

void TcpTransport::readAvailable()
{
    if (!socket_)
        return;
    // May be empty: the queued call from connectLink can run after readyRead has taken the same
    // bytes.
    const QByteArray bytes = socket_->readAll();
    if (!bytes.isEmpty())
        emit chunk(bytes);
}

QCoro::Task<> TcpTransport::send(QString text)
{
    QPointer<TcpTransport> self(this);
    QPointer<QTcpSocket> socket = socket_;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        co_return;
    if (socket->write(codeUnitBytes(text)) < 0)
        throw ScaleLinkError(socket->errorString());
    const QDeadlineTimer deadline(connectTimeout_);
    // write only queues the bytes. One bytesWritten may cover just a part: of 10 queued bytes, 4
    // written leave 6 and another round.
    while (socket && socket->bytesToWrite() > 0) {
        auto waiting = nextEmission(socket.get(), &QTcpSocket::bytesWritten, tcpscale::remaining(deadline));
        const auto written = co_await waiting;
        if (!self || !socket || socket->state() != QAbstractSocket::ConnectedState)
            throw ScaleLinkError(QStringLiteral("The connection was lost while sending"));
        if (!written)
            throw ScaleLinkError(QStringLiteral("Sending timed out"));
    }
}

QCoro::Task<> TcpTransport::disconnectLink()
{
    releaseSocket();
    endStream();
    co_return;
}

void TcpTransport::releaseSocket()
{
    if (!socket_)
        return;
    QTcpSocket *socket = socket_;
    // Cleared first, so a nested or repeated call finds nothing to release.
    socket_ = nullptr;
    // abort can emit disconnected, which would otherwise run disconnectLink from here and end the
    // stream.
    socket->disconnect(this);
    socket->abort();
    // Deferred, since this may be running inside a signal of the same socket.
    socket->deleteLater();
}

} // namespace orvek
