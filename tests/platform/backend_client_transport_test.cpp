#include "platform/backend_client/backend_client.h"

#include "support/task_failure.h"

#include <QCoroTask>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;
using namespace std::chrono_literals;

namespace {

// A port that nothing listens on: bind, learn the port, close.
quint16 closedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST(BackendClientTransport, ClosedPortIsANetworkFailureNotARefusal)
{
    BackendClient client(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), QStringLiteral("key"));
    EXPECT_THROW(awaitTask(client.rpc("next_order_number")), NetworkException);
    const auto e = failureOf<NetworkException>(client.from("products").select().execute());
    EXPECT_EQ(e.kind(), NetworkException::Kind::ConnectionRefused);
}

TEST(BackendClientTransport, SilentServerTimesOut)
{
    // Accepts the connection and never answers.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    QObject::connect(&server, &QTcpServer::newConnection, [&] { held.append(server.nextPendingConnection()); });

    BackendClient client(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()), QStringLiteral("key"));
    client.setRequestTimeout(300ms);
    const auto e = failureOf<NetworkException>(client.from("products").select().execute());
    EXPECT_EQ(e.kind(), NetworkException::Kind::Timeout);
}

TEST(BackendClientTransport, AnswerCutOffMidBodyIsAFailureNotAShortSuccess)
{
    // Promises 1000 bytes of a 200 answer, sends 10 and hangs up.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n"
                          "[{\"id\":1},");
            socket->disconnectFromHost();
        });
    });

    BackendClient client(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()), QStringLiteral("key"));
    EXPECT_THROW(awaitTask(client.from("products").select().execute()), NetworkException);
}

} // namespace
