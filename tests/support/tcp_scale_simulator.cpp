/*
 * Plays the scale's end of a TCP link: accept() takes connections, sendChunks() writes to the last
 * one in clients_, and received_ gathers what that one sends. Call start() first, and let the
 * event loop run for connections and data to arrive.
 */
#include "support/tcp_scale_simulator.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

namespace orvek::test {

TcpScaleSimulator::TcpScaleSimulator(QObject *parent) : QObject(parent) {}

TcpScaleSimulator::~TcpScaleSimulator()
{
    drop();
}

bool TcpScaleSimulator::start()
{
    server_ = new QTcpServer(this);
    if (!server_->listen(QHostAddress::LocalHost, 0))
        return false;
    // Stored because the server's own serverPort() is 0 once refuse() has closed it.
    port_ = server_->serverPort();
    connect(server_, &QTcpServer::newConnection, this, &TcpScaleSimulator::accept);
    return true;
}

void TcpScaleSimulator::refuse()
{
    if (server_)
        server_->close();
}

void TcpScaleSimulator::drop()
{
    // The list is emptied before any socket closes, so code that runs meanwhile finds no clients.
    for (const auto &client : std::exchange(clients_, {})) {
        if (client) {
            client->disconnect(this);
            client->abort();
            client->deleteLater();
        }
    }
}

int TcpScaleSimulator::openConnections() const
{
    return static_cast<int>(std::count_if(clients_.begin(), clients_.end(), [](const QPointer<QTcpSocket> &c) {
        return c && c->state() == QAbstractSocket::ConnectedState;
    }));
}

void TcpScaleSimulator::accept()
{
    while (QTcpSocket *client = server_->nextPendingConnection()) {
        ++connections_;
        received_.clear();
        clients_.append(client);
        // Bytes from an older client are read and thrown away, so they never mix with the newest
        // one's.
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            if (!clients_.isEmpty() && clients_.last() == client)
                received_ += client->readAll();
            else
                client->readAll();
        });
    }
}

void TcpScaleSimulator::sendChunks(const QList<QByteArray> &pieces)
{
    if (clients_.isEmpty() || !clients_.last())
        return;
    QTcpSocket *client = clients_.last();
    for (const QByteArray &piece : pieces) {
        client->write(piece);
        // Hands the piece to the system now, before the next write can join it in Qt's buffer.
        client->flush();
    }
}

void TcpScaleSimulator::sendLine(const QString &line, LineEnding ending)
{
    const char *end = ending == LineEnding::CrLf ? "\r\n" : ending == LineEnding::Lf ? "\n" : "\r";
    sendChunks({line.toUtf8() + end});
}

QStringList TcpScaleSimulator::commands() const
{
    // "A\r\nB" splits into "A" and "B" and gives only "A"; "A\r\n" leaves an empty last part, so
    // it gives "A" too, and no input gives no commands.
    QStringList complete = QString::fromUtf8(received_).split(QStringLiteral("\r\n"));
    complete.removeLast(); // what follows the last CR LF is not a command yet
    return complete;
}

} // namespace orvek::test
