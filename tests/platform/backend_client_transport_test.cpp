/*
 * Exercises BackendClient over real loopback sockets, with small QTcpServer objects playing a
 * backend that is absent, silent, cut off or healthy. Each test starts its server first, builds
 * the client from the port the system assigned, then awaits a call, which also runs the server's
 * signal handlers. Failures in the connection itself must surface as NetworkException, with a kind
 * that tells a refused connection from a timeout. The last test records what the client sends, to
 * check which compression it asks for.
 */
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
    // Port 0 lets the system choose a free port, so parallel test runs don't collide.
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    // Must be read before close(): a server that is not listening reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

TEST(BackendClientTransport, ClosedPortIsANetworkFailureNotARefusal)
{
    BackendClient client(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), QStringLiteral("key"));
    EXPECT_THROW(awaitTask(client.rpc("next_order_number")), NetworkException);
    // failureOf hands the exception back, so its kind can be compared as well as its type.
    const auto e = failureOf<NetworkException>(client.from("products").select().execute());
    EXPECT_EQ(e.kind(), NetworkException::Kind::ConnectionRefused);
}

TEST(BackendClientTransport, SilentServerTimesOut)
{
    // Accepts the connection and never answers.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    // The accepted socket belongs to the server and stays open until the test ends, so the client
    // sees neither an answer nor a hang-up.
    QObject::connect(&server, &QTcpServer::newConnection, [&] { held.append(server.nextPendingConnection()); });

    BackendClient client(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()), QStringLiteral("key"));
    // Keeps the wait short; it must be set before the request starts.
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
            // Closes only after the pending bytes are written, so the client does receive the 200
            // header and 10 of the 1000 bytes before the connection ends.
            socket->disconnectFromHost();
        });
    });

    BackendClient client(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()), QStringLiteral("key"));
    EXPECT_THROW(awaitTask(client.from("products").select().execute()), NetworkException);
}

// A backend on this machine sends a procedure's text as it is: gzip there and
// inflating here (on the window's thread) cost more than the bytes do on
// loopback. Other reads, and backends elsewhere, keep asking for gzip.
TEST(BackendClientTransport, ProcedureTextFromThisMachineIsAskedForUncompressed)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QList<QByteArray> requests;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &requests] {
            // Header names are case-insensitive, so lowering the text lets the checks below use
            // one spelling.
            QByteArray request = socket->readAll().toLower();
            // Keeps only the request line and headers, so nothing in a body can satisfy the header
            // checks.
            requests.append(request.left(request.indexOf("\r\n\r\n")));
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]");
        });
    });
    BackendClient client(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()), QStringLiteral("key"));
    EXPECT_EQ(awaitTask(client.rpcText("report_aggregate_generic", Json::object())), "[]");
    EXPECT_EQ(awaitTask(client.rpc("report_aggregate_generic", Json::object())), Json::array());
    // Stops the test here if a request is missing, because the next lines index the list.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains("\r\naccept-encoding: identity")) << requests[0].toStdString();
    EXPECT_TRUE(requests[1].contains("gzip")) << requests[1].toStdString();

    const struct
    {
        const char *url;
        bool here;
    } urls[] = {{"http://127.0.0.1:54321", true},   {"http://localhost:8000/", true},
                {"http://[::1]:8000", true},        {"http://127.8.0.2", true},
                {"https://api.example.com", false}, {"http://192.168.1.20:8000", false},
                {"http://localhost.example.com", false}};
    for (const auto &url : urls)
        EXPECT_EQ(BackendClient::onThisMachine(QString::fromLatin1(url.url)), url.here) << url.url;
}

} // namespace
