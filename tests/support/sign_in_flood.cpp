/*
 * Keeps one sign-in going per caller: open() connects, the connected signal runs send(), and
 * read() counts each complete answer and sends the next at once. The sockets, their buffers and
 * m_stopping are used on m_thread, since the slots run in the context of m_context, which lives
 * there. The counters are atomic so that a test can read them from its own thread meanwhile.
 */
#include "support/sign_in_flood.h"

#include "json/ordered_json.h"

#include <QMetaObject>
#include <QTcpSocket>

#include <algorithm>

namespace orvek::test {

struct SignInFlood::Connection
{
    Caller caller;
    QTcpSocket *socket = nullptr; // owned, on the flood's thread
    QByteArray received;
    int attempt = 0;
};

SignInFlood::SignInFlood(const QUrl &backend, const QString &anonKey, std::vector<Caller> callers)
    : m_backend(backend), m_anonKey(anonKey.toUtf8())
{
    // The context must live on the other thread before the blocking call below: queued to the
    // caller's own thread, that call would wait for itself forever.
    m_context.moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        &m_context,
        [this, callers = std::move(callers)] {
            for (const Caller &caller : callers) {
                // Held by pointer, so a Connection keeps its address while the vector grows; the
                // slots made in open() capture references to it.
                m_connections.push_back(std::make_unique<Connection>());
                m_connections.back()->caller = caller;
                open(*m_connections.back());
            }
        },
        Qt::BlockingQueuedConnection);
}

SignInFlood::~SignInFlood()
{
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_stopping = true;
            for (const auto &connection : m_connections) {
                if (!connection->socket)
                    continue;
                // Comes before abort(), which can emit disconnected: that handler must not run for
                // a socket deleted here.
                QObject::disconnect(connection->socket, nullptr, &m_context, nullptr);
                connection->socket->abort();
                delete connection->socket;
            }
            m_connections.clear();
        },
        Qt::BlockingQueuedConnection);
    // The sockets are gone by now, and wait() matters because destroying a QThread that still runs
    // ends the program.
    m_thread.quit();
    m_thread.wait();
}

void SignInFlood::open(Connection &connection)
{
    auto *socket = new QTcpSocket;
    connection.socket = socket;
    // Half an answer from the former connection must not be joined to the first one on this
    // connection.
    connection.received.clear();
    socket->bind(connection.caller.from);
    QObject::connect(socket, &QTcpSocket::connected, &m_context, [this, &connection] { send(connection); });
    QObject::connect(socket, &QTcpSocket::readyRead, &m_context, [this, &connection] { read(connection); });
    QObject::connect(socket, &QTcpSocket::disconnected, &m_context, [this, &connection, socket] {
        // The server let go of the connection: the caller opens another.
        socket->deleteLater();
        if (connection.socket == socket && !m_stopping)
            open(connection);
    });
    socket->connectToHost(QHostAddress(m_backend.host()), quint16(m_backend.port()));
}

void SignInFlood::send(Connection &connection)
{
    // The attempt number is not reset by open(), so it goes on counting across reconnections.
    const QByteArray body = QByteArray::fromStdString(connection.caller.body(connection.attempt++).dump());
    connection.socket->write("POST /functions/v1/login_with_pin HTTP/1.1\r\nHost: " + m_backend.authority().toUtf8()
                             + "\r\napikey: " + m_anonKey + "\r\nAuthorization: Bearer " + m_anonKey
                             + "\r\nContent-Type: application/json\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

void SignInFlood::read(Connection &connection)
{
    connection.received += connection.socket->readAll();
    for (;;) {
        // One read may bring part of an answer or more than one, so the loop takes out whole
        // answers and leaves the rest for the next readyRead.
        const qsizetype headEnd = connection.received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = connection.received.left(headEnd);
        qsizetype length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(qsizetype(qstrlen("content-length:"))).trimmed().toLongLong();
        // With a 100-byte head and a content length of 20, the answer is whole at 124 bytes: the 4
        // are the blank line's CR LF CR LF.
        if (connection.received.size() < headEnd + 4 + length)
            return;
        // In "HTTP/1.1 429" the status is the three characters from offset 9.
        counted(head.mid(9, 3).toInt(), connection.received.mid(headEnd + 4, length));
        connection.received.remove(0, headEnd + 4 + length);
        if (!m_stopping)
            send(connection);
    }
}

void SignInFlood::counted(int status, const QByteArray &body)
{
    ++m_answered;
    if (status != 429)
        return;
    ++m_toldToWait;
    // With exceptions off, a body that is not JSON parses to a discarded value, which is no object
    // and so counts as a wait of 0.
    const auto answer = nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
    const auto wait = answer.is_object() ? answer.value("retry_after", std::int64_t(0)) : std::int64_t(0);
    if (wait < 1)
        ++m_withoutAWait;
    // Keeps the maximum: after 5, a wait of 3 changes nothing and 8 is stored. A failed exchange
    // reloads `longest`, and the comparison is made again.
    for (std::int64_t longest = m_longestWait.load(); wait > longest && !m_longestWait.compare_exchange_weak(longest, wait);) {
    }
}

} // namespace orvek::test
