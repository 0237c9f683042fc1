/*
 * Sends one payload over a socket and reports how it ended. sendOverTcp owns the job: start
 * connects, onConnected writes, onBytesWritten closes once the buffer is empty, and every ending
 * meets in finish, which keeps the first result. One timer limits first the connecting, then the
 * writing.
 */
#include "printers/services/tcp_print_job.h"

#include "platform/async/next_emission.h"

#include <QTcpSocket>
#include <memory>

namespace orvek {

namespace detail {

TcpPrintJob::TcpPrintJob(QByteArray bytes, TcpPrintTimeouts timeouts)
    : socket_(new QTcpSocket(this)), bytes_(std::move(bytes)), timeouts_(timeouts)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { finish(DeliveryError::TimedOut); });
    connect(socket_, &QTcpSocket::connected, this, &TcpPrintJob::onConnected);
    connect(socket_, &QTcpSocket::bytesWritten, this, &TcpPrintJob::onBytesWritten);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TcpPrintJob::onError);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        // A disconnect counts as success only if the job itself began closing and nothing was left
        // to send.
        finish(closing_ && socket_->bytesToWrite() == 0 ? DeliveryError::None : DeliveryError::CannotConnect);
    });
}

TcpPrintJob::~TcpPrintJob()
{
    // The handlers are cut off first because abort() can emit disconnected, which would run finish
    // on a job being destroyed.
    socket_->disconnect(this);
    socket_->abort();
}

void TcpPrintJob::start(const QString &host, quint16 port)
{
    if (host.trimmed().isEmpty()) {
        finish(DeliveryError::CannotConnect);
        return;
    }
    timer_.start(timeouts_.connect);
    socket_->connectToHost(host.trimmed(), port);
}

void TcpPrintJob::onConnected()
{
    timer_.start(timeouts_.writeStall);
    socket_->write(bytes_);
}

void TcpPrintJob::onBytesWritten()
{
    if (done_)
        return;
    // Restarted at each progress, so it limits the gaps and not the whole job: with 10 s allowed,
    // a job of 25 s passes if bytes leave often enough.
    timer_.start(timeouts_.writeStall);
    if (socket_->bytesToWrite() == 0 && !closing_) {
        // Set before the call, since disconnectFromHost() can emit disconnected at once and that
        // handler reads the flag.
        closing_ = true;
        socket_->disconnectFromHost();
    }
}

void TcpPrintJob::onError()
{
    // The peer closing its side after we handed over every byte is how a printer
    // says goodbye, not a failure.
    if (closing_ && socket_->bytesToWrite() == 0 && socket_->error() == QAbstractSocket::RemoteHostClosedError) {
        finish(DeliveryError::None);
        return;
    }
    finish(deliveryErrorFromSocket(socket_->error()));
}

void TcpPrintJob::finish(DeliveryError error)
{
    if (done_)
        return;
    // Set before abort(), whose disconnected signal can re-enter finish and would otherwise
    // overwrite the result and emit twice.
    done_ = true;
    result_ = error;
    timer_.stop();
    if (error != DeliveryError::None)
        socket_->abort();
    emit finished();
}

} // namespace detail

QCoro::Task<DeliveryError> sendOverTcp(QString host, quint16 port, QByteArray bytes, TcpPrintTimeouts timeouts)
{
    auto job = std::make_unique<detail::TcpPrintJob>(std::move(bytes), timeouts);
    // Listening before starting: a job can finish synchronously (no host).
    auto finished = nextEmission(job.get(), &detail::TcpPrintJob::finished);
    job->start(host, port);
    co_await finished;
    co_return job->result();
}

} // namespace orvek
