/*
 * Sends one HTTP request at a time and blocks the caller until its reply has finished. The verb
 * helpers only pick the method and serialise the JSON body; the shared request call adds the
 * headers, spins a local event loop and copies status, body and headers into the result, so the
 * caller keeps nothing of the reply itself.
 */
#include "support/test_http.h"

#include "json/ordered_json.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace orvek::test {

QByteArray HttpResult::header(const QByteArray &name) const
{
    // The first match wins. An absent header and an empty one both come back as an empty array.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

nlohmann::ordered_json HttpResult::json() const
{
    // The last argument turns exceptions off, so a malformed body cannot throw out of the test.
    return nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

TestHttp::TestHttp(QUrl base, QString anonKey)
    : m_base(std::move(base)), m_anonKey(std::move(anonKey)), m_network(std::make_unique<QNetworkAccessManager>())
{
}

TestHttp::~TestHttp() = default;

QString TestHttp::encode(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

HttpResult TestHttp::request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body,
                             const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(QUrl(m_base.toString() + pathAndQuery, QUrl::TolerantMode));
    request.setRawHeader("apikey", m_anonKey.toUtf8());
    request.setRawHeader("Authorization", "Bearer " + (m_token.isEmpty() ? m_anonKey : m_token).toUtf8());
    if (!body.isEmpty())
        request.setRawHeader("Content-Type", "application/json");
    // Set last, because setRawHeader replaces an earlier value of the same name: a caller can
    // override the Authorization or Content-Type set above.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = m_network->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    HttpResult result;
    // Without an HTTP answer, such as a refused connection, the attribute is invalid and the
    // status is 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto &pair : reply->rawHeaderPairs())
        result.headers.append(pair);
    reply->deleteLater();
    return result;
}

HttpResult TestHttp::get(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    return request("GET", path, {}, headers);
}

HttpResult TestHttp::post(const QString &path, const nlohmann::ordered_json &body,
                          const QList<QPair<QByteArray, QByteArray>> &headers)
{
    return request("POST", path, QByteArray::fromStdString(body.dump()), headers);
}

HttpResult TestHttp::patch(const QString &path, const nlohmann::ordered_json &body,
                           const QList<QPair<QByteArray, QByteArray>> &headers)
{
    return request("PATCH", path, QByteArray::fromStdString(body.dump()), headers);
}

HttpResult TestHttp::del(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    return request("DELETE", path, {}, headers);
}

} // namespace orvek::test
