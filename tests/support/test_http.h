#pragma once

#include "json/ordered_json_fwd.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace orvek::test {

struct HttpResult
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray &name) const;
    // The body as JSON (discarded when it is not JSON).
    nlohmann::ordered_json json() const;
};

// A blocking HTTP client for tests: real QNetworkAccessManager requests over
// loopback, waited for in a local event loop. Sends "apikey" always and
// "Authorization: Bearer <token>" (the anon key until setToken()).
//
//   TestHttp http(backend.url(), backend.anonKey());
//   http.setToken(member.accessToken);
//   auto r = http.get("/rest/v1/stores?select=id,name");
//   EXPECT_EQ(r.status, 200);
class TestHttp
{
public:
    TestHttp(QUrl base, QString anonKey);
    ~TestHttp();

    void setToken(const QString &token) { m_token = token; }
    void clearToken() { m_token.clear(); }

    // pathAndQuery: "/rest/v1/stores?select=*"; put characters that mean
    // something in a URL (+ & # % space) through encode().
    HttpResult request(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                       const QList<QPair<QByteArray, QByteArray>> &headers = {});
    HttpResult get(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    HttpResult post(const QString &path, const nlohmann::ordered_json &body,
                    const QList<QPair<QByteArray, QByteArray>> &headers = {});
    HttpResult patch(const QString &path, const nlohmann::ordered_json &body,
                     const QList<QPair<QByteArray, QByteArray>> &headers = {});
    HttpResult del(const QString &path, const QList<QPair<QByteArray, QByteArray>> &headers = {});

    static QString encode(const QString &value);

private:
    QUrl m_base;
    QString m_anonKey;
    QString m_token;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace orvek::test
