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

// An answer written straight to the socket, for answers that come after
// handleRequest() has returned.
QByteArray rawAnswer(const HttpResponse &response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " "
                     + QByteArray(response.status < 400 ? "OK" : "Error") + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    return out + response.body;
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

bool HttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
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
            if (guard && guard->state() == QAbstractSocket::ConnectedState)
                guard->write(rawAnswer(answer));
        });
        return true;
    }
    compressForClient(response, acceptEncoding);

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
    responder.writeBody(response.body);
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
