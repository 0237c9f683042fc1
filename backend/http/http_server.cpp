#include "backend/http/http_server.h"
#include "backend/http/compression.h"

#include <QEventLoop>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace orvek::backend {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "UNKNOWN";
    }
}

// The status line and headers of an answer written straight to the socket,
// for answers that come after handleRequest() has returned.
QByteArray rawAnswerHead(const HttpResponse &response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " "
                     + QByteArray(response.status < 400 ? "OK" : "Error") + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    return out;
}

qint64 nanosecondsSince(HttpServer::Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(HttpServer::Clock::now() - start).count();
}

} // namespace

HttpServer::HttpServer(Handler handler, QObject *parent) : QAbstractHttpServer(parent), m_handler(std::move(handler)) {}

void HttpServer::setResponseDelay(std::chrono::milliseconds delay, const QString &pathPrefix)
{
    std::lock_guard lock(m_delayMutex);
    m_delay = delay;
    m_delayPrefix = pathPrefix;
}

void HttpServer::setRequestFailure(const QByteArray &method, const QString &pathPrefix)
{
    std::lock_guard lock(m_delayMutex);
    m_failMethod = method;
    m_failPrefix = pathPrefix;
}

bool HttpServer::failsOnPurpose(const QByteArray &method, const QString &path) const
{
    std::lock_guard lock(m_delayMutex);
    return !m_failMethod.isEmpty() && method == m_failMethod && path.startsWith(m_failPrefix);
}

std::chrono::milliseconds HttpServer::delayFor(const QString &path) const
{
    std::lock_guard lock(m_delayMutex);
    if (m_delay.count() <= 0 || !path.startsWith(m_delayPrefix))
        return std::chrono::milliseconds(0);
    return m_delay;
}

AnswerTotals HttpServer::answerTotals() const
{
    AnswerTotals totals;
    totals.answers = m_answers.load();
    totals.bodyBytes = m_bodyBytes.load();
    totals.untilReady = std::chrono::nanoseconds(m_readyNanos.load());
    totals.untilSent = std::chrono::nanoseconds(m_sentNanos.load());
    return totals;
}

void HttpServer::sendBody(QTcpSocket *socket, const QByteArray &body, Clock::time_point started)
{
    if (!body.isEmpty())
        socket->write(body);
    ++m_answers;
    m_bodyBytes += body.size();
    if (socket->bytesToWrite() == 0) {
        m_sentNanos += nanosecondsSince(started);
        return;
    }
    // A large body leaves in pieces, as fast as the client takes them.
    auto drained = std::make_shared<QMetaObject::Connection>();
    *drained = connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, drained, started] {
        if (socket->bytesToWrite() > 0)
            return;
        disconnect(*drained);
        m_sentNanos += nanosecondsSince(started);
    });
}

bool HttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const Clock::time_point started = Clock::now();
    HttpRequest r;
    r.method = methodName(request.method());
    r.path = request.url().path(QUrl::FullyEncoded);
    r.query = decodeQuery(request.url().query(QUrl::FullyEncoded).toLatin1());
    r.headers = request.headers();
    r.body = request.body();
    if (failsOnPurpose(r.method, r.path)) {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::ServiceUnavailable);
        return true;
    }
    HttpResponse response = m_handler(r);
    const QByteArray acceptEncoding = r.header("Accept-Encoding");
    if (response.later) {
        QPointer<QTcpSocket> guard(socket);
        response.later([guard, acceptEncoding](HttpResponse answer) {
            compressForClient(answer, acceptEncoding);
            if (guard && guard->state() == QAbstractSocket::ConnectedState) {
                guard->write(rawAnswerHead(answer));
                guard->write(answer.body);
            }
        });
        return true;
    }
    compressForClient(response, acceptEncoding);
    m_readyNanos += nanosecondsSince(started);

    if (const auto delay = delayFor(r.path); delay.count() > 0 && !m_shuttingDown) {
        QPointer<QTcpSocket> guard(socket);
        ++m_heldAnswers;
        QEventLoop wait;
        QTimer::singleShot(delay, &wait, &QEventLoop::quit);
        m_waits.append(&wait);
        wait.exec();
        m_waits.removeOne(&wait);
        if (m_shuttingDown || !guard || guard->state() != QAbstractSocket::ConnectedState)
            return true; // stopping, or the client went away meanwhile
    }

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    for (const auto &[name, value] : response.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    // The responder ends the head at the first write of a body. The body itself
    // goes to the socket as the same QByteArray: writing it through the
    // responder would copy tens of MB into the socket's buffer first.
    responder.writeBody(QByteArray());
    sendBody(socket, response.body, started);
    return true;
}

void HttpServer::beginShutdown()
{
    m_shuttingDown = true;
    for (QEventLoop *wait : m_waits)
        wait->quit();
}

void HttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace orvek::backend
