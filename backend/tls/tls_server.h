#pragma once

#include "backend/tls/handshake_bounds.h"

#include <QHash>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

class QSslSocket;
class QTimer;

namespace orvek::backend::tls {

// Takes every connection off the listening queue at once and makes its TLS
// handshake itself: only an encrypted socket is handed on (as a pending
// connection of this server, which the http server takes at once). Qt's own
// TLS server counts the sockets still in their handshake as pending, and stops
// accepting at thirty: thirty connections that never say a word held every new
// terminal's request until their handshakes timed out. Here a silent or half
// spoken handshake holds nothing but its own socket, until its deadline; an
// address with as many unfinished as its bound has its next connections closed
// at once, and its other connections, its finished ones, go on answering.
class TlsServer : public QTcpServer
{
public:
    TlsServer(QSslConfiguration configuration, HandshakeBounds bounds, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Handshake
    {
        QString address;
        QTimer *deadline = nullptr;
    };
    // The handshake ended: an encrypted socket is handed on, any other closed.
    void settle(QSslSocket *socket, bool encrypted);

    QSslConfiguration m_configuration;
    HandshakeBounds m_bounds;
    QHash<QSslSocket *, Handshake> m_handshakes;
    QHash<QString, int> m_unfinishedByAddress;
};

} // namespace orvek::backend::tls
