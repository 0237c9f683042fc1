#pragma once

#include "platform/backend_client/auth_client.h"
#include "platform/backend_client/backend_exceptions.h"
#include "platform/backend_client/certificate_trust.h"
#include "platform/backend_client/http_exchange.h"
#include "platform/backend_client/query_builder.h"

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace orvek {

struct FunctionResponse
{
    int status = 0;
    Json data; // the decoded body: JSON, else the body as a text, null when empty
};

// A body sent as it is, with its own Content-Type (a JSON text as "text/plain").
struct RawBody
{
    QByteArray bytes;
    QByteArray contentType = "text/plain";
};

// Server functions under /functions/v1.
class FunctionsClient
{
public:
    explicit FunctionsClient(BackendClient *client) : m_client(client) {}

    // A status from 200 to 299 gives the data; any other raises FunctionException
    // with the status, the decoded body and the reason phrase.
    QCoro::Task<FunctionResponse> invoke(QString name, Json body = nullptr, QByteArray method = "POST",
                                         HeaderList headers = {}) const;
    QCoro::Task<FunctionResponse> invoke(QString name, RawBody body, QByteArray method = "POST",
                                         HeaderList headers = {}) const;

private:
    static QCoro::Task<FunctionResponse> sendCall(BackendClient *client, HttpRequest request);

    BackendClient *m_client;
};

// File storage under /storage/v1/object.
class StorageClient
{
public:
    explicit StorageClient(BackendClient *client) : m_client(client) {}

    // Stores the bytes at bucket/path; returns the object's key ("bucket/path").
    QCoro::Task<QString> upload(QString bucket, QString path, QByteArray bytes,
                                QString contentType = QStringLiteral("application/octet-stream"), bool upsert = false,
                                QString cacheControl = QStringLiteral("3600")) const;

private:
    BackendClient *m_client;
};

// The one client of the backend that every service uses. All calls run on the
// thread that owns it (the UI thread), asynchronously; every request carries the
// public key as "apikey" and the session's access token (the public key when
// signed out) as "Authorization: Bearer".
class BackendClient : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeout{30000};

    BackendClient(QString baseUrl, QString anonKey, QObject *parent = nullptr);
    ~BackendClient() override;

    // The application's client; initialize() replaces an earlier one.
    static BackendClient &initialize(const QString &baseUrl, const QString &anonKey);
    static BackendClient &instance();
    static bool isInitialized();

    QueryBuilder from(const QString &table) { return QueryBuilder(this, table); }
    // A stored procedure; its JSON result (rows, an object or a scalar).
    QCoro::Task<Json> rpc(QString name, Json params = Json::object());
    // A page of a procedure's rows: `limit` rows from `offset`, and with countTotal
    // how many rows it answers in all (the answer's Content-Range).
    QCoro::Task<QueryResult> rpcPage(QString name, Json params, qint64 offset, qint64 limit, bool countTotal = true);
    // A procedure's answer as the backend sent it, for a reader that scans the text
    // itself (a large list is then never held as a JSON tree).
    QCoro::Task<QByteArray> rpcText(QString name, Json params);
    // A request whose answer is a large text the caller scans itself (a year's
    // sales log, the whole catalogue): from a backend on this machine it comes
    // as it is, rather than gzipped there and inflated here on the window's thread.
    QCoro::Task<HttpReply> sendForText(HttpRequest request);
    FunctionsClient functions() { return FunctionsClient(this); }
    StorageClient storage() { return StorageClient(this); }
    AuthClient &auth() { return *m_auth; }

    const QString &baseUrl() const { return m_baseUrl; }
    // Whether the backend at `baseUrl` runs on this machine (a loopback address or
    // "localhost"): compressing its answers would only cost both ends time.
    static bool onThisMachine(const QString &baseUrl);
    const QString &anonKey() const { return m_anonKey; }
    // Which certificate an https backend may present besides one an authority vouches for;
    // shared with whatever else reaches the backend (the pictures the screens load).
    CertificateTrust &certificateTrust() { return *m_trust; }
    std::shared_ptr<const CertificateTrust> sharedCertificateTrust() const { return m_trust; }
    void setRequestTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Coroutines here take their arguments by value: a caller may keep the task and
    // let its temporaries go before the answer comes.
    // Sends one request; raises NetworkException when no answer came, returns any answer.
    QCoro::Task<HttpReply> send(HttpRequest request);

signals:
    // A request was refused at the handshake: the backend presented a certificate this
    // terminal has not accepted. The message says which and that nothing was sent.
    void certificateRefused(const QString &message);

private:
    QString m_baseUrl;
    QString m_anonKey;
    std::chrono::milliseconds m_timeout = defaultTimeout;
    std::shared_ptr<CertificateTrust> m_trust;
    QNetworkAccessManager *m_network;
    AuthClient *m_auth;
};

} // namespace orvek
