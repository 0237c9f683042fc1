/*
 * Every accepted descriptor becomes a socket with its own deadline timer, and whichever comes
 * first of encryption, error, disconnect or timeout decides its fate in settle(). The two hashes
 * change together: an entry in m_handshakes stands for one unit of its address's count, added in
 * incomingConnection() and taken back in settle(). Sockets are children of the server until then.
 */
#include "backend/tls/tls_server.h"
#include "backend/http/peer_address.h"

#include <QSslSocket>
#include <QTimer>

namespace orvek::backend::tls {

TlsServer::TlsServer(QSslConfiguration configuration, HandshakeBounds bounds, QObject *parent)
    : QTcpServer(parent), m_configuration(std::move(configuration)), m_bounds(bounds)
{
}

void TlsServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QString address = peerAddressText(socket->peerAddress());
    // A new address starts at zero here; with a bound of 2, its third simultaneous handshake is
    // refused.
    int &unfinished = m_unfinishedByAddress[address];
    if (unfinished >= m_bounds.perAddress) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++unfinished;
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    m_handshakes.insert(socket, Handshake{address, deadline});
    connect(deadline, &QTimer::timeout, this, [this, socket] { settle(socket, false); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] { settle(socket, true); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { settle(socket, false); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { settle(socket, false); });
    socket->setSslConfiguration(m_configuration);
    deadline->start(m_bounds.deadline);
    // Comes last, so that a signal raised from here on finds its handshake registered.
    socket->startServerEncryption();
}

void TlsServer::settle(QSslSocket *socket, bool encrypted)
{
    const auto found = m_handshakes.constFind(socket);
    if (found == m_handshakes.constEnd())
        return;
    // Copied, because erasing ends the iterator's use.
    const Handshake handshake = *found;
    m_handshakes.erase(found);
    if (--m_unfinishedByAddress[handshake.address] <= 0)
        m_unfinishedByAddress.remove(handshake.address);
    handshake.deadline->stop();
    handshake.deadline->deleteLater();
    disconnect(socket, nullptr, this, nullptr);
    if (encrypted) {
        addPendingConnection(socket);
        return;
    }
    socket->abort();
    // Deferred, since settle() may be running inside one of this socket's own signals.
    socket->deleteLater();
}

} // namespace orvek::backend::tls
