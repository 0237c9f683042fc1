/*
 * Opens loopback sockets and holds them in m_sockets until the server closes them or this object
 * is destroyed. openOne() serves first openings and reopenings alike: the disconnected handler
 * calls it with the address and opening it captured. Connections and counts move on only while the
 * owning thread's event loop runs.
 */
#include "support/silent_connections.h"

#include <QTcpSocket>

#include <algorithm>

namespace orvek::test {

namespace {

// A TLS record that announces a ClientHello of 196 bytes, and only its first 16.
QByteArray halfAClientHello()
{
    // 0xc8 is 200, and only 4 + 2 + 10 = 16 of those bytes follow the record header, so 184 stay
    // outstanding.
    QByteArray bytes = QByteArray::fromHex("16030100c8"   // handshake record, 200 bytes to come
                                           "010000c4"     // ClientHello, 196 bytes
                                           "0303");       // TLS 1.2 and later
    bytes.append(10, '\x5a');                             // ten bytes of the 32 random ones
    return bytes;
}

} // namespace

SilentConnections::SilentConnections(quint16 port) : m_port(port) {}

SilentConnections::~SilentConnections()
{
    m_reopen = false;
    for (QTcpSocket *socket : m_sockets) {
        // Without this, abort() could run the disconnected handler, which erases from the vector
        // this loop is walking.
        QObject::disconnect(socket, nullptr, &m_context, nullptr);
        socket->abort();
        delete socket;
    }
}

void SilentConnections::open(const QHostAddress &from, int count, Opening opening)
{
    for (int i = 0; i < count; ++i)
        openOne(from, opening);
}

void SilentConnections::openOne(const QHostAddress &from, Opening opening)
{
    auto *socket = new QTcpSocket;
    m_sockets.push_back(socket);
    // A socket that cannot bind stays listed but unconnected: connected() leaves it out, and the
    // destructor frees it.
    if (!socket->bind(from))
        return;
    if (opening == Opening::HalfAClientHello)
        QObject::connect(socket, &QTcpSocket::connected, &m_context, [socket] { socket->write(halfAClientHello()); });
    QObject::connect(socket, &QTcpSocket::disconnected, &m_context, [this, socket, from, opening] {
        ++m_closedByServer;
        m_sockets.erase(std::remove(m_sockets.begin(), m_sockets.end(), socket), m_sockets.end());
        socket->deleteLater();
        if (m_reopen)
            openOne(from, opening);
    });
    socket->connectToHost(QHostAddress::LocalHost, m_port);
}

int SilentConnections::connected() const
{
    return int(std::count_if(m_sockets.begin(), m_sockets.end(),
                             [](const QTcpSocket *socket) { return socket->state() == QAbstractSocket::ConnectedState; }));
}

} // namespace orvek::test
