#pragma once

#include <QHostAddress>
#include <QObject>

#include <memory>
#include <vector>

class QTcpSocket;

namespace orvek::test {

// Connections that reach a server's port and hold it without finishing a TLS
// handshake, as anyone who reaches a shop's backend could: they say nothing, or
// half of a ClientHello. Each comes from a loopback address of the caller's
// choosing (127.0.0.0/8), so that what the server does with one address can be
// told apart from what it does with another. Those the server closes are
// counted, and opened again, the same way from the same address, when asked.
class SilentConnections
{
public:
    enum class Opening { SaysNothing, HalfAClientHello };

    explicit SilentConnections(quint16 port);
    ~SilentConnections();
    SilentConnections(const SilentConnections &) = delete;
    SilentConnections &operator=(const SilentConnections &) = delete;

    void open(const QHostAddress &from, int count, Opening opening);
    // Each one the server closes from now on is opened again, until this is
    // destroyed or told otherwise.
    void reopenWhenClosed(bool reopen) { m_reopen = reopen; }

    // Established now (the server's kernel took them, whether or not it accepted).
    int connected() const;
    // Closed by the server so far.
    int closedByServer() const { return m_closedByServer; }

private:
    void openOne(const QHostAddress &from, Opening opening);

    quint16 m_port;
    bool m_reopen = false;
    int m_closedByServer = 0;
    QObject m_context; // the sockets' signals reach this object only while it lives
    std::vector<QTcpSocket *> m_sockets;
};

} // namespace orvek::test
