/*
 * Plays an issue tracker on a loopback port for tests. Each request that reaches handleRequest()
 * is recorded first, then routed by its path: issue creation, attachment upload, or a 404 for the
 * rest. In silent mode an issue request is parked in m_held instead of answered, and releaseHeld()
 * later writes the reply straight to its socket. Both ways of answering take their body from
 * createdBody(), which also numbers and counts the issues.
 */
#include "support/issue_tracker_simulator.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

#include <utility>

namespace orvek::test {

QByteArray IssueTrackerSimulator::Recorded::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

IssueTrackerSimulator::IssueTrackerSimulator(QObject *parent) : QAbstractHttpServer(parent)
{
    // Port 0 lets the system pick a free port, which listen() returns and url() then needs.
    m_port = listen(QHostAddress::LocalHost, 0);
}

QUrl IssueTrackerSimulator::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QList<IssueTrackerSimulator::Recorded> IssueTrackerSimulator::requestsTo(const QString &pathPart) const
{
    QList<Recorded> found;
    for (const Recorded &r : m_requests)
        if (r.path.contains(pathPart))
            found.append(r);
    return found;
}

bool IssueTrackerSimulator::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Recorded recorded;
    recorded.method = request.method() == QHttpServerRequest::Method::Post ? "POST" : "OTHER";
    recorded.path = request.url().path();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Recorded before any answer is chosen, so refused, held and unknown requests show up in
    // requests() too.
    m_requests.append(recorded);

    const bool attachment = recorded.path.endsWith(QLatin1String("/attachments"));
    const bool issue = recorded.path == QLatin1String("/rest/api/2/issue");
    if (issue && m_issueSilent) {
        // The QPointer turns null if the socket is deleted while its request is held.
        m_held.append(QPointer<QTcpSocket>(socket));
        return true; // answered by releaseHeld(), or never
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    if (issue) {
        QByteArray body = R"({"errorMessages":["refused"]})";
        // Only these two statuses create an issue; any other leaves the count unchanged.
        if (m_issueStatus == 200 || m_issueStatus == 201)
            body = createdBody();
        responder.write(body, "application/json", static_cast<QHttpServerResponder::StatusCode>(m_issueStatus));
        return true;
    }
    if (attachment) {
        responder.write(m_attachmentStatus == 200 ? QByteArray("[{\"filename\":\"file\"}]") : QByteArray("{}"),
                        "application/json", static_cast<QHttpServerResponder::StatusCode>(m_attachmentStatus));
        return true;
    }
    responder.write(QHttpServerResponder::StatusCode::NotFound);
    return true;
}

QByteArray IssueTrackerSimulator::createdBody()
{
    ++m_created;
    // The first issue gets key FB-1 and id 10001.
    const QByteArray key = "FB-" + QByteArray::number(m_created);
    return R"({"id":")" + QByteArray::number(10000 + m_created) + R"(","key":")" + key
           + R"(","self":"http://127.0.0.1/rest/api/2/issue/)" + key + "\"}";
}

void IssueTrackerSimulator::releaseHeld()
{
    // Emptying the list first means each held request is answered once at most.
    const QList<QPointer<QTcpSocket>> held = std::exchange(m_held, {});
    for (const QPointer<QTcpSocket> &socket : held) {
        // Built even when the caller has gone, so issuesCreated() counts that issue too.
        const QByteArray body = createdBody();
        if (socket)
            socket->write("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
}

void IssueTrackerSimulator::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace orvek::test
