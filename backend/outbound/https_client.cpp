/*
 * Sends outgoing HTTP requests and reports each outcome through a callback. send() checks the
 * address with allows(), and the callback runs later from the event loop, whether the call was
 * refused, answered or failed. fileForm builds a body and its matching content type for uploading
 * one file.
 */
#include "backend/outbound/https_client.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

Q_LOGGING_CATEGORY(lcOutbound, "orvek.backend.outbound")

namespace orvek::backend::outbound {

namespace https_client_detail {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString shown(const QUrl &url)
{
    // User info, port and query are left out, so whatever they carry stays out of the log.
    return url.scheme() + "://" + url.host() + url.path();
}

} // namespace https_client_detail

FormBody fileForm(const QByteArray &fieldName, const QString &fileName, const QByteArray &data)
{
    const QByteArray boundary = "orvek-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray quotedName = fileName.toUtf8();
    // Backslashes must be doubled before quotes are escaped, or the backslash added for a quote
    // would be doubled as well. Line breaks become spaces because they would end the header line.
    quotedName.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
    FormBody form;
    form.contentType = "multipart/form-data; boundary=" + boundary;
    form.body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + fieldName + "\"; filename=\""
                + quotedName + "\"\r\n\r\n" + data + "\r\n--" + boundary + "--\r\n";
    return form;
}

HttpsClient::HttpsClient(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

HttpsClient::~HttpsClient()
{
    // Pending calls end without calling back: whoever waited is gone too.
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>()) {
        // abort() emits finished at once, so without this disconnect the callback would run in the
        // middle of destruction.
        reply->disconnect(this);
        reply->abort();
    }
}

bool HttpsClient::allows(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https")
           || (scheme == QLatin1String("http") && https_client_detail::isLoopbackHost(url.host()));
}

void HttpsClient::send(Request request, std::function<void(Reply)> done)
{
    using https_client_detail::shown;
    if (!allows(request.url)) {
        qCWarning(lcOutbound, "refused to call %s: only https, or http to this machine",
                  qPrintable(shown(request.url)));
        // Still later, never from inside send(): callers count on that.
        QMetaObject::invokeMethod(this, [done] { done(Reply{Reply::Outcome::NotAllowed, 0, {}}); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest http(request.url);
    for (const auto &[name, value] : request.headers)
        http.setRawHeader(name, value);
    http.setTransferTimeout(int(request.timeout.count()));
    // A redirect comes back as an ordinary answer with its 3xx status. Following it here would
    // reach an address that allows() has not checked.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->sendCustomRequest(http, request.method, request.body);
    const QByteArray method = request.method;
    connect(reply, &QNetworkReply::finished, this, [reply, done, method, url = request.url] {
        reply->deleteLater();
        Reply answer;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Having a status means the server answered, so a 404 or 500 is Answered too and the
        // caller must look at the number.
        if (status.isValid()) {
            answer.outcome = Reply::Outcome::Answered;
            answer.status = status.toInt();
            answer.body = reply->readAll();
        } else {
            // The transfer timeout ends a call with this same error code.
            answer.outcome = reply->error() == QNetworkReply::OperationCanceledError ? Reply::Outcome::TimedOut
                                                                                     : Reply::Outcome::Failed;
        }
        qCInfo(lcOutbound, "%s %s -> %s", method.constData(), qPrintable(shown(url)),
               answer.answered() ? qPrintable(QString::number(answer.status))
                                 : (answer.outcome == Reply::Outcome::TimedOut ? "timed out" : "no answer"));
        done(std::move(answer));
    });
}

} // namespace orvek::backend::outbound
