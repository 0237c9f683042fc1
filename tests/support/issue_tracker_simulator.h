#pragma once

#include <QAbstractHttpServer>
#include <QPointer>
#include <QTcpSocket>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include "json/ordered_json.h"

namespace orvek::test {

// An issue tracker on 127.0.0.1 speaking the two calls feedback makes: POST
// "/rest/api/2/issue" (answers 201 with a "key") and POST
// "/rest/api/2/issue/<key>/attachments" (multipart, file part "file"; answers
// 200). It records every request and can be told to answer otherwise or not at
// all (a tracker that times out). Lives on the thread that creates it: the
// waiting test's event loop serves it.
class IssueTrackerSimulator : public QAbstractHttpServer
{
    Q_OBJECT
public:
    struct Recorded
    {
        QByteArray method;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
    };

    explicit IssueTrackerSimulator(QObject *parent = nullptr);

    QUrl url() const;

    void setIssueStatus(int status) { m_issueStatus = status; }
    void setAttachmentStatus(int status) { m_attachmentStatus = status; }
    // Holds issue requests unanswered until releaseHeld() (never, for a caller's time-out).
    void setIssueSilent(bool silent) { m_issueSilent = silent; }
    // Answers the held issue requests as a tracker answering 201 would.
    void releaseHeld();
    int heldCount() const { return int(m_held.size()); }

    const QList<Recorded> &requests() const { return m_requests; }
    QList<Recorded> requestsTo(const QString &pathPart) const;
    int issuesCreated() const { return m_created; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    int m_issueStatus = 201;
    int m_attachmentStatus = 200;
    bool m_issueSilent = false;
    int m_created = 0;
    QList<Recorded> m_requests;
    QList<QPointer<QTcpSocket>> m_held;
    QByteArray createdBody();
};

} // namespace orvek::test
