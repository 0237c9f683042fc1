/*
 * Carries procedure calls, function calls, file uploads and the auth requests to the backend. The
 * wrappers build an HttpRequest and pass it to BackendClient::send, which renews an expiring
 * session, adds the key and bearer headers, waits for the reply and returns status, headers and
 * body. Failures split in two: send throws a NetworkException when no complete answer came, while
 * an HTTP refusal returns as an ordinary HttpReply that the wrapper turns into its own exception
 * type. The application-wide client lives in applicationClient and is set by initialize.
 */
#include "platform/backend_client/backend_client.h"
#include "platform/backend_client/reply_body.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <stdexcept>

namespace orvek {

namespace {

// Built on first use, so it does not depend on the order in which static objects are set up.
// Returning a reference to the pointer lets initialize() replace the client in place.
std::unique_ptr<BackendClient> &applicationClient()
{
    static std::unique_ptr<BackendClient> client;
    return client;
}

// In bytes: 512 * 1024 * 1024 = 536,870,912.
constexpr qint64 largestInflatedAnswer = qint64(512) * 1024 * 1024;

NetworkException::Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return NetworkException::Kind::ConnectionRefused;
    case QNetworkReply::HostNotFoundError: return NetworkException::Kind::HostNotFound;
    // Only the transfer timeout cancels our requests.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return NetworkException::Kind::Timeout;
    // Errors without a kind of their own, such as a failed TLS handshake, become Other; send()
    // still puts Qt's error text in the message.
    default: return NetworkException::Kind::Other;
    }
}

// Accepts whatever a reply may hold: an empty body becomes null, JSON becomes its value, and other
// text becomes a JSON string. The bodies ok and "ok" therefore give the same result, so a caller
// cannot tell plain text from a quoted string.
Json decodedBody(const QByteArray &body)
{
    if (body.isEmpty())
        return nullptr;
    Json parsed = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (parsed.is_discarded())
        return body.toStdString();
    return parsed;
}

// Encodes segment by segment so that the slashes remain separators. Empty segments are dropped:
// "/a//b/" becomes "a/b", and callers add the leading slash themselves.
QString encodedPath(const QString &path)
{
    QStringList segments;
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts))
        segments.append(QueryParams::encode(segment));
    return segments.join(u'/');
}

} // namespace

BackendClient::BackendClient(QString baseUrl, QString anonKey, QObject *parent)
    : QObject(parent), m_baseUrl(std::move(baseUrl)), m_anonKey(std::move(anonKey)),
      m_trust(std::make_shared<CertificateTrust>()), m_network(new QNetworkAccessManager(this)),
      m_auth(new AuthClient(this))
{
    // Installed before the constructor ends, so no request can leave through m_network without it.
    CertificateTrust::guard(*m_network, m_trust);
    // Request paths begin with a slash and are appended to the base as they are, so a slash left
    // here would be doubled.
    while (m_baseUrl.endsWith(u'/'))
        m_baseUrl.chop(1);
}

BackendClient::~BackendClient() = default;

BackendClient &BackendClient::initialize(const QString &baseUrl, const QString &anonKey)
{
    // The new client is built first, then the assignment destroys the former one. References
    // obtained earlier from instance() end with it, so callers must fetch it again.
    applicationClient() = std::make_unique<BackendClient>(baseUrl, anonKey);
    return *applicationClient();
}

BackendClient &BackendClient::instance()
{
    // A failure the calling service reports like any other, not a crash.
    if (!applicationClient())
        throw std::logic_error("The backend client is used before BackendClient::initialize().");
    return *applicationClient();
}

bool BackendClient::isInitialized()
{
    return applicationClient() != nullptr;
}

QCoro::Task<HttpReply> BackendClient::send(HttpRequest request)
{
    QPointer<BackendClient> self(this);
    // Auth paths are left out so that signing out does not first renew tokens it is about to drop.
    // The wait may outlast this object, hence the check of self after it.
    if (request.withSession && !request.path.startsWith(QStringLiteral("/auth/")))
        co_await m_auth->refreshIfExpiring();
    if (!self)
        throw NetworkException(NetworkException::Kind::Other, QStringLiteral("The backend client was closed."));

    QUrl url(m_baseUrl + request.path);
    // Strict mode expects a query that is already percent-encoded, as QueryParams::encoded()
    // supplies it.
    if (!request.query.isEmpty())
        url.setQuery(request.query, QUrl::StrictMode);
    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(static_cast<int>(m_timeout.count()));
    // Qt refuses an inflated body over 10 MB that shrank more than 40 times; a catalogue of
    // similar products does, so the ratio is only checked beyond what a store's answers reach.
    networkRequest.setDecompressedSafetyCheckThreshold(largestInflatedAnswer);
    networkRequest.setRawHeader("apikey", m_anonKey.toUtf8());
    // Read after the renewal above, so the request carries the new token. The reference points
    // into AuthClient and is used up before the next wait, during which the session could change.
    const auto &session = m_auth->currentSession();
    const QString bearer = request.withSession && session ? session->accessToken : m_anonKey;
    networkRequest.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    networkRequest.setRawHeader("Accept", "application/json");
    // Set last, because setRawHeader replaces an earlier value of the same name: this is how a
    // caller's own "apikey" or "Accept" overrides the defaults.
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    // Released with deleteLater because this coroutine can be resumed from within the reply's own
    // finished signal, where deleting it directly would pull the object from under Qt.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network->sendCustomRequest(networkRequest, request.method, request.body),
        [](QNetworkReply *r) { r->deleteLater(); });
    // Created before the wait and emptied with take() after it. Being declared after the reply, it
    // is also destroyed before the reply is released.
    ReplyBodyReader body(reply.get());
    co_await qCoro(reply.get()).waitForFinished();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Checked ahead of the general case below, which would report a refused certificate as an
    // ordinary connection failure. The signal goes out before the throw, so listeners hear of it
    // even if the caller swallows the exception.
    if (const QString refused = CertificateTrust::refusedFingerprint(*reply); !status.isValid() && !refused.isEmpty()) {
        const QString message = m_trust->refusalMessage(url, refused);
        emit certificateRefused(message);
        throw NetworkException(NetworkException::Kind::UntrustedCertificate, message);
    }
    if (!status.isValid()) {
        // No status means no HTTP answer arrived. The query is left out of the message, so
        // parameter values do not end up in it.
        throw NetworkException(kindOf(reply->error()),
                               QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(request.method),
                                                               url.toString(QUrl::RemoveQuery), reply->errorString()));
    }
    // Qt reports an HTTP error status as an error too; below 400 an error means the body was cut
    // off or could not be inflated, and a part of an answer must not pass for the whole.
    if (status.toInt() < 400 && reply->error() != QNetworkReply::NoError) {
        throw NetworkException(kindOf(reply->error()),
                               QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(request.method),
                                                               url.toString(QUrl::RemoveQuery), reply->errorString()));
    }
    // Refusals such as 404 also get this far; it is up to the caller to test isSuccess().
    HttpReply answer;
    answer.status = status.toInt();
    answer.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    answer.body = body.take();
    for (const auto &pair : reply->rawHeaderPairs())
        answer.headers.append(pair);
    co_return answer;
}

namespace {

// Shared by the three rpc variants. The name is encoded whole, not by segment as in encodedPath,
// and null params are still sent, as the JSON text null.
HttpRequest procedureRequest(const QString &name, const Json &params)
{
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/v1/rpc/") + QueryParams::encode(name);
    request.headers.emplaceBack("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(params.dump());
    return request;
}

} // namespace

QCoro::Task<Json> BackendClient::rpc(QString name, Json params)
{
    const HttpReply reply = co_await send(procedureRequest(name, params));
    if (!reply.isSuccess())
        throw PostgrestException::fromReply(reply.status, reply.reasonPhrase, reply.body);
    // A procedure that returns nothing has an empty body, which arrives here as null.
    const Json data = decodedBody(reply.body);
    co_return data;
}

QCoro::Task<QueryResult> BackendClient::rpcPage(QString name, Json params, qint64 offset, qint64 limit,
                                                bool countTotal)
{
    HttpRequest request = procedureRequest(name, params);
    // The page goes in the query while the procedure's own arguments stay in the body, so the two
    // cannot clash. Offset 100 with limit 50 asks for rows 100 to 149, counted from zero.
    QueryParams page;
    page.set(QStringLiteral("limit"), QString::number(limit));
    page.set(QStringLiteral("offset"), QString::number(offset));
    request.query = page.encoded();
    if (countTotal)
        request.headers.emplaceBack("Prefer", "count=exact");
    const HttpReply reply = co_await send(std::move(request));
    if (!reply.isSuccess())
        throw PostgrestException::fromReply(reply.status, reply.reasonPhrase, reply.body);
    QueryResult result;
    result.data = decodedBody(reply.body);
    // The total follows the slash in Content-Range: "100-149/730" stands for 730 rows. The backend
    // counts them when asked through the Prefer header.
    result.count = totalFromContentRange(reply.header("Content-Range"));
    co_return result;
}

bool BackendClient::onThisMachine(const QString &baseUrl)
{
    const QString host = QUrl(baseUrl).host();
    // Nothing is looked up: a host name other than localhost does not parse as an address, so it
    // counts as remote even if it resolves to this machine.
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

QCoro::Task<HttpReply> BackendClient::sendForText(HttpRequest request)
{
    // Over loopback, compressing costs time on both ends and saves no network transfer, so the
    // answer is requested as it is.
    if (onThisMachine(m_baseUrl))
        request.headers.emplaceBack("Accept-Encoding", "identity");
    return send(std::move(request));
}

QCoro::Task<QByteArray> BackendClient::rpcText(QString name, Json params)
{
    HttpReply reply = co_await sendForText(procedureRequest(name, params));
    if (!reply.isSuccess())
        throw PostgrestException::fromReply(reply.status, reply.reasonPhrase, reply.body);
    // Handed over as raw bytes, neither parsed nor copied; a caller that wants JSON parses it
    // itself.
    co_return std::move(reply.body);
}

QCoro::Task<FunctionResponse> FunctionsClient::invoke(QString name, Json body, QByteArray method,
                                                      HeaderList headers) const
{
    HttpRequest request;
    request.method = method;
    request.path = QStringLiteral("/functions/v1/") + encodedPath(name);
    // A null body sends neither content nor Content-Type; to send an empty object, pass one
    // explicitly.
    if (!body.is_null()) {
        request.headers.emplaceBack("Content-Type", "application/json");
        request.body = QByteArray::fromStdString(body.dump());
    }
    request.headers += headers;
    // sendCall is static and gets the client pointer as an argument, so nothing reads this
    // FunctionsClient once the call is waiting.
    auto call = sendCall(m_client, std::move(request));
    co_return co_await call;
}

QCoro::Task<FunctionResponse> FunctionsClient::invoke(QString name, RawBody body, QByteArray method,
                                                      HeaderList headers) const
{
    HttpRequest request;
    request.method = method;
    request.path = QStringLiteral("/functions/v1/") + encodedPath(name);
    request.headers.emplaceBack("Content-Type", body.contentType);
    request.body = body.bytes;
    // Added after the body's own type, so a Content-Type among the caller's headers wins.
    request.headers += headers;
    auto call = sendCall(m_client, std::move(request));
    co_return co_await call;
}

QCoro::Task<FunctionResponse> FunctionsClient::sendCall(BackendClient *client, HttpRequest request)
{
    const HttpReply reply = co_await client->send(std::move(request));
    // The error body is decoded like a good one, so details sent as plain text reach the exception
    // as a JSON string.
    if (!reply.isSuccess())
        throw FunctionException(reply.status, decodedBody(reply.body), QString::fromUtf8(reply.reasonPhrase));
    co_return FunctionResponse{reply.status, decodedBody(reply.body)};
}

QCoro::Task<QString> StorageClient::upload(QString bucket, QString path, QByteArray bytes, QString contentType,
                                           bool upsert, QString cacheControl) const
{
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/storage/v1/object/") + encodedPath(bucket) + u'/' + encodedPath(path);
    request.headers.emplaceBack("Content-Type", contentType.toUtf8());
    // cacheControl is a number of seconds as text: "3600" sends "max-age=3600".
    request.headers.emplaceBack("Cache-Control", "max-age=" + cacheControl.toUtf8());
    request.headers.emplaceBack("x-upsert", upsert ? "true" : "false");
    request.body = bytes;
    const HttpReply reply = co_await m_client->send(std::move(request));
    if (!reply.isSuccess())
        throw StorageException::fromReply(reply.status, reply.reasonPhrase, reply.body);
    const Json answer = decodedBody(reply.body);
    // The service's own key is preferred. Without a usable one the result is put together from the
    // unencoded arguments: bucket "menu" and path "a/b.png" give "menu/a/b.png".
    if (answer.is_object() && answer.contains("Key") && answer["Key"].is_string())
        co_return QString::fromStdString(answer["Key"].get<std::string>());
    co_return bucket + u'/' + path;
}

} // namespace orvek
