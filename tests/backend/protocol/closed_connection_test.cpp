// A terminal that goes away mid-read (closed, cut off, or gone before its
// answer was ready) must not leave the server holding its connection: a
// standalone server serves a shop's terminals for days, and every connection
// it keeps is a descriptor and a socket the event loop keeps watching.
#include "../test_tables.h"

#include <QFile>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvek::test;

namespace {

// The kernel's TCP states of the connections whose local end is the server's
// port, listening socket excluded ("01" established, "08" waiting for the
// server to close). TIME_WAIT is left out: it is the kernel's, not the server's.
QStringList openServerConnections(int port)
{
    QStringList open;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 4 || fields[1].indexOf(':') < 0)
                continue;
            const int localPort = fields[1].mid(fields[1].indexOf(':') + 1).toInt(nullptr, 16);
            const QByteArray state = fields[3];
            if (localPort == port && (state == "01" || state == "08"))
                open << QString::fromLatin1(state);
        }
    }
    return open;
}

enum class Leave { AfterWholeAnswer, AfterFirstBytes, ResetAfterFirstBytes, BeforeAnswer };

struct LeaveCase
{
    const char *name;
    Leave leave;
    const char *acceptEncoding;
};

class ClosedConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Closed connections shop");
        // About 17 MB of JSON: more than the socket buffers hold, so a plain
        // answer is still being sent when the client goes.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29999) "
                    "INSERT INTO test_items (id, store_id, name, code, qty, price, data, created_at) "
                    "SELECT printf('00000000-0000-4000-8000-%012d', i), ?, 'Item ' || i, 'C' || i, i, i * 0.25, "
                    "json_object('note', printf('%0300d', i * 7919)), '2024-05-01T10:00:00.000+00:00' FROM n",
                    {shop.storeId});
    }

    QByteArray request(const char *acceptEncoding) const
    {
        return "GET /rest/v1/test_items?select=*&order=code HTTP/1.1\r\nHost: localhost\r\napikey: "
               + backend.anonKey().toUtf8() + "\r\nAuthorization: Bearer "
               + QByteArray::fromStdString(shop.accessToken) + "\r\nAccept-Encoding: " + acceptEncoding
               + "\r\n\r\n";
    }

    TestBackend backend;
    TestBackend::Member shop;
};

// Reads until the whole answer (head and announced body) is in, or `enough`
// bytes of it; answers what arrived.
QByteArray readAnswer(QTcpSocket &socket, qint64 enough)
{
    QByteArray answer;
    while (answer.size() < enough && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(30000))) {
        answer += socket.readAll();
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            continue;
        const qsizetype at = answer.toLower().indexOf("content-length:");
        const qint64 length = answer.mid(at + 15, answer.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        if (at >= 0 && answer.size() >= headEnd + 4 + length)
            break;
    }
    return answer;
}

TEST_F(ClosedConnection, TheServerLetsGoOfAConnectionWhateverMomentTheClientLeaves)
{
    const int port = backend.url().port();
    const std::vector<LeaveCase> cases = {
        {"closed after the whole answer", Leave::AfterWholeAnswer, "identity"},
        {"closed after the whole gzip answer", Leave::AfterWholeAnswer, "gzip"},
        {"closed after the first bytes", Leave::AfterFirstBytes, "identity"},
        {"closed after the first gzip bytes", Leave::AfterFirstBytes, "gzip"},
        {"reset after the first bytes", Leave::ResetAfterFirstBytes, "identity"},
        {"closed before the answer was ready", Leave::BeforeAnswer, "identity"},
    };
    for (const LeaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QTcpSocket socket;
            socket.connectToHost("127.0.0.1", quint16(port));
            ASSERT_TRUE(socket.waitForConnected(10000));
            socket.write(request(c.acceptEncoding));
            ASSERT_TRUE(socket.waitForBytesWritten(10000));
            if (c.leave != Leave::BeforeAnswer) {
                const bool whole = c.leave == Leave::AfterWholeAnswer;
                const QByteArray answer = readAnswer(socket, whole ? std::numeric_limits<qint64>::max() : 4096);
                ASSERT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(200).toStdString();
                if (whole)
                    EXPECT_GT(answer.size(), 100000);
            }
            if (c.leave == Leave::ResetAfterFirstBytes)
                socket.abort();
            else
                socket.close();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return openServerConnections(port).isEmpty(); }, 30000))
            << openServerConnections(port).join(',').toStdString();

        // And the server still answers the next terminal in full.
        const HttpResult next = backend.clientFor(shop)->get("/rest/v1/test_items?select=code&code=eq.C7");
        ASSERT_EQ(next.status, 200);
        EXPECT_EQ(next.json().size(), 1u);
    }
}

} // namespace
