/*
 * Stands in for a network printer on loopback, in one of several modes that accept, stall, cut off
 * or refuse a caller. The accepting modes use a QTcpServer whose connections each become a job: an
 * index shared by jobs_ and finished_, filled by onReadyRead() and closed once by finishJob().
 * Unresponsive mode uses raw sockets instead, and Refuse mode only picks a port. Jobs progress
 * only while the event loop runs, which the two waiting methods take care of.
 */
#include "support/printer_simulator.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvek::test {

namespace {

// A port on 127.0.0.1 that nothing listens on right after this returns.
quint16 unusedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    // Read before close(), after which the port is free and connections to it are refused.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

PrinterSimulator::PrinterSimulator(Mode mode, QObject *parent) : QObject(parent), mode_(mode) {}

PrinterSimulator::~PrinterSimulator()
{
    stop();
}

bool PrinterSimulator::start(quint16 port)
{
    // Drops any earlier server and connections, so start() can be called again; recorded jobs stay
    // until clear().
    stop();
    switch (mode_) {
    case Mode::Refuse:
        port_ = port ? port : unusedLoopbackPort();
        return port_ != 0;
    case Mode::Unresponsive: {
        // With a backlog of 0 the kernel keeps one finished handshake waiting for
        // accept(); once our own filler connection holds that place, new SYNs are
        // dropped and the caller's connect waits until it gives up.
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = loopback(port);
        // When the given port is 0, bind() picks one and getsockname() below writes it back into
        // address.
        socklen_t length = sizeof address;
        if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(listenFd_, 0) != 0
            || ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            stop();
            return false;
        }
        port_ = ntohs(address.sin_port);
        // This connection has to stay open and never be accepted, since it is what keeps the queue
        // full.
        fillerFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in target = loopback(port_);
        if (::connect(fillerFd_, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
            stop();
            return false;
        }
        return true;
    }
    case Mode::Accept:
    case Mode::Hang:
    case Mode::CloseEarly:
        break;
    }
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &PrinterSimulator::onNewConnection);
    if (!server_->listen(QHostAddress::LocalHost, port)) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    port_ = server_->serverPort();
    return true;
}

void PrinterSimulator::stop()
{
    for (const auto &socket : std::as_const(sockets_)) {
        if (socket) {
            // abort() can emit disconnected, which would otherwise record the job as completed
            // during shutdown.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
    }
    sockets_.clear();
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    // Resetting each descriptor to -1 keeps a repeated stop() from closing a number the system has
    // since reused.
    for (int *fd : {&fillerFd_, &listenFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void PrinterSimulator::clear()
{
    jobs_.clear();
    finished_.clear();
    completed_ = 0;
}

void PrinterSimulator::onNewConnection()
{
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
        // The probe from acceptEarlierConnections() is recognised by its local port and dropped,
        // so it never counts as a job.
        if (markerPort_ != 0 && socket->peerPort() == markerPort_) {
            markerAccepted_ = true;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The handlers below capture this index, so jobs_ and finished_ must grow together.
        const int index = int(jobs_.size());
        jobs_.append(QByteArray());
        finished_.append(false);
        sockets_.append(socket);
        if (mode_ == Mode::Hang) {
            // Qt would otherwise drain the kernel buffer into its own; a one-byte
            // buffer leaves the data where a wedged printer would: unread.
            socket->setReadBufferSize(1);
            // No handlers are connected in this mode, so the job stays listed with no bytes and
            // never completes.
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] { onReadyRead(socket, index); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, index] {
            // Picks up bytes still buffered at the disconnect before the job is marked finished.
            onReadyRead(socket, index);
            finishJob(socket, index);
        });
        // Data may have arrived before readyRead was connected, and no further signal need follow
        // for it.
        onReadyRead(socket, index);
    }
}

void PrinterSimulator::onReadyRead(QTcpSocket *socket, int index)
{
    // A connection opened before clear() can still signal with an index beyond the emptied lists.
    if (index >= jobs_.size())
        return;
    if (mode_ == Mode::CloseEarly) {
        // With closeAfterBytes_ at 100 and 80 bytes stored, at most 20 more are read before the
        // connection is cut.
        const qint64 room = closeAfterBytes_ - jobs_[index].size();
        if (room > 0)
            jobs_[index] += socket->read(room);
        if (jobs_[index].size() >= closeAfterBytes_) {
            // Finished before abort(), whose disconnected signal leads back here; the finished_
            // flag then keeps the job from being counted twice.
            finishJob(socket, index);
            socket->abort();
        }
        return;
    }
    jobs_[index] += socket->readAll();
}

void PrinterSimulator::finishJob(QTcpSocket *socket, int index)
{
    if (index >= finished_.size() || finished_[index])
        return;
    finished_[index] = true;
    ++completed_;
    socket->deleteLater();
    emit jobCompleted(index);
}

bool PrinterSimulator::waitForCompletedJobs(int count, int timeoutMs)
{
    // completed_ runs from the last clear(), so count is a total, not a number of further jobs.
    // Each pass wakes on jobCompleted or after 50 ms at most, then checks the total and the
    // deadline again.
    QDeadlineTimer deadline(timeoutMs);
    while (completed_ < count && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(this, &PrinterSimulator::jobCompleted, &loop, &QEventLoop::quit);
        QTimer::singleShot(
            std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 50)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    return completed_ >= count;
}

bool PrinterSimulator::acceptEarlierConnections(int timeoutMs)
{
    if (!server_)
        return false;
    // Connections are accepted in the order they arrived, so once this marker comes through, those
    // made before it have been accepted too.
    QTcpSocket marker;
    marker.connectToHost(host(), port_);
    // On loopback the kernel completes the handshake without waiting for accept().
    if (!marker.waitForConnected(timeoutMs))
        return false;
    // Set before the wait below runs the event loop, where onNewConnection() compares against it.
    markerPort_ = marker.localPort();
    markerAccepted_ = false;
    QTest::qWaitFor([this] { return markerAccepted_; }, timeoutMs);
    // Cleared so that a later caller given the same port number is treated as a job.
    markerPort_ = 0;
    return markerAccepted_;
}

} // namespace orvek::test
