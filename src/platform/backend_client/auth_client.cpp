/*
 * Talks to the backend's auth endpoints and keeps the current session in m_session. Requests go
 * out through BackendClient::send, and the answers become a session or an AuthException. New,
 * renewed and dropped sessions all pass through adopt, the one place where m_session and
 * m_generation change. The methods are coroutines on a QObject that may be destroyed while they
 * wait, so a QPointer is checked after a wait before members are used again. Callers of a refresh
 * share m_refreshing and m_lastRefreshFailure, and refreshSettled wakes those that joined one
 * already running.
 */
#include "platform/backend_client/auth_client.h"

#include "platform/async/next_emission.h"
#include "platform/backend_client/backend_client.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcAuth, "orvek.backend.auth")

namespace orvek {

namespace {

// Renew this long before the backend would refuse the access token.
constexpr qint64 renewalMarginSeconds = 60;

// With withSession off, send() authorises with the anon key and skips the expiry check. The token
// exchange depends on that: a renewal check there would join the very refresh that is waiting for
// this request, and neither would finish.
HttpRequest authRequest(const QString &path, const QString &query, const Json &body)
{
    HttpRequest request;
    request.method = "POST";
    request.path = path;
    request.query = query;
    request.withSession = false;
    request.headers.emplaceBack("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(body.dump());
    return request;
}

Json parseAnswer(const HttpReply &reply)
{
    // Parsing without exceptions turns malformed text into a discarded value, which leaves here as
    // an AuthException with the status and raw body, like any other refusal.
    const Json answer = Json::parse(reply.body.constBegin(), reply.body.constEnd(), nullptr, false);
    if (answer.is_discarded())
        throw AuthException(QStringLiteral("The auth answer is not JSON."), reply.status, reply.body);
    return answer;
}

// The refusals that mean the session itself is over, not that the refresh failed.
bool endsSession(const std::exception_ptr &failure)
{
    // Rethrowing gives access to the type inside the exception_ptr. A failure that is not an
    // AuthException ends in the last handler and leaves the session standing.
    try {
        std::rethrow_exception(failure);
    } catch (const AuthException &refusal) {
        const Json body = Json::parse(refusal.body().constBegin(), refusal.body().constEnd(), nullptr, false);
        const std::string code = body.is_object() ? body.value("error_code", std::string()) : std::string();
        // Status and code must both match: a 400 with another code, or a 500 with either of these,
        // does not end the session.
        return refusal.status() == 400 && (code == "session_not_found" || code == "refresh_token_not_found");
    } catch (...) {
        return false;
    }
}

} // namespace

AuthClient::AuthClient(BackendClient *client) : QObject(client), m_client(client) {}

void AuthClient::adopt(std::optional<BackendSession> session)
{
    m_session = std::move(session);
    // Raised before the signal, so a slot on sessionChanged sees the new session under its new
    // number. Dropping counts too: a sign-in, a renewal and a sign-out take it from 0 to 3.
    ++m_generation;
    Q_EMIT sessionChanged();
}

AuthResponse AuthClient::currentResponse() const
{
    return AuthResponse{m_session, m_session ? m_session->user : Json()};
}

QCoro::Task<AuthResponse> AuthClient::verifyOtp(QString phone, QString token, OtpType type)
{
    QPointer<AuthClient> self(this);
    const Json body = {{"phone", phone.toStdString()},
                       {"token", token.toStdString()},
                       {"type", type == OtpType::PhoneChange ? "phone_change" : "sms"}};
    const HttpReply reply = co_await m_client->send(authRequest(QStringLiteral("/auth/v1/verify"), QString(), body));
    if (!reply.isSuccess())
        throw AuthException::fromReply(reply.status, reply.reasonPhrase, reply.body);
    const Json answer = parseAnswer(reply);
    if (!self)
        co_return AuthResponse{};
    // A verification may confirm a phone without opening a session.
    if (answer.contains("access_token")) {
        self->adopt(BackendSession::fromJson(answer));
        co_return self->currentResponse();
    }
    // A session that was already open stays as it was; the user is null JSON when the answer has
    // none.
    co_return AuthResponse{std::nullopt, answer.value("user", Json())};
}

QCoro::Task<BackendSession> AuthClient::exchangeRefreshToken(QString refreshToken, HeaderList extraHeaders)
{
    HttpRequest request = authRequest(QStringLiteral("/auth/v1/token"), QStringLiteral("grant_type=refresh_token"),
                                      Json{{"refresh_token", refreshToken.toStdString()}});
    // Appended after the defaults, because send() sets headers in list order and a later one
    // replaces an earlier one of the same name.
    request.headers += extraHeaders;
    const HttpReply reply = co_await m_client->send(std::move(request));
    if (reply.status != 200)
        throw AuthException::fromReply(reply.status, reply.reasonPhrase, reply.body);
    co_return BackendSession::fromJson(parseAnswer(reply));
}

QCoro::Task<AuthResponse> AuthClient::awaitRefreshInFlight()
{
    QPointer<AuthClient> self(this);
    // Resumes from the event loop once the refresh has settled, but also when this object is
    // destroyed, so self is checked before the outcome is read.
    co_await nextEmission(this, &AuthClient::refreshSettled);
    if (!self)
        throw AuthException(QStringLiteral("The backend client was closed during the refresh."));
    if (self->m_lastRefreshFailure)
        std::rethrow_exception(self->m_lastRefreshFailure);
    co_return self->currentResponse();
}

QCoro::Task<AuthResponse> AuthClient::refreshSession(QString fallbackRefreshToken, HeaderList extraHeaders)
{
    if (m_refreshing)
        co_return co_await awaitRefreshInFlight();

    const QString refreshToken = m_session ? m_session->refreshToken : fallbackRefreshToken;
    // Thrown before m_refreshing is raised, so a call without a token cannot leave later callers
    // waiting.
    if (refreshToken.isEmpty())
        throw AuthException(QStringLiteral("There is no session to refresh."));

    QPointer<AuthClient> self(this);
    // Raised before the first suspension, so a second caller finds it set and joins this refresh.
    m_refreshing = true;
    m_lastRefreshFailure = nullptr;
    std::optional<BackendSession> renewed;
    try {
        renewed = co_await exchangeRefreshToken(refreshToken, extraHeaders);
    } catch (...) {
        // Kept rather than thrown at once: the joined callers need the same failure, and
        // m_refreshing has to be lowered first.
        if (self)
            self->m_lastRefreshFailure = std::current_exception();
    }
    if (!self)
        throw AuthException(QStringLiteral("The backend client was closed during the refresh."));
    // Lowered before the signals, so a slot that asks for a refresh starts a new one instead of
    // joining one that is over.
    m_refreshing = false;
    if (m_lastRefreshFailure) {
        Q_EMIT refreshSettled();
        // The session stays in m_session even now; the signal leaves it to the listeners to drop
        // it.
        if (m_session && endsSession(m_lastRefreshFailure))
            Q_EMIT sessionEnded();
        std::rethrow_exception(m_lastRefreshFailure);
    }
    // Stored before refreshSettled goes out, because the joined callers answer with
    // currentResponse().
    adopt(std::move(renewed));
    Q_EMIT tokensRefreshed();
    Q_EMIT refreshSettled();
    co_return currentResponse();
}

QCoro::Task<AuthResponse> AuthClient::setSession(QString refreshToken)
{
    QPointer<AuthClient> self(this);
    if (m_refreshing)
        co_await awaitRefreshInFlight();
    if (!self)
        co_return AuthResponse{};
    // Restoring replaces whatever session there was.
    if (m_session)
        adopt(std::nullopt);
    // With m_session emptied, refreshSession takes the token given here as its fallback. If the
    // exchange fails, the former session is not brought back.
    co_return co_await refreshSession(refreshToken);
}

QCoro::Task<void> AuthClient::refreshIfExpiring()
{
    if (!m_session || !m_session->expiresWithin(renewalMarginSeconds))
        co_return;
    try {
        co_await refreshSession();
    } catch (const std::exception &e) {
        // The request goes out with the old token; its refusal tells the caller.
        qCWarning(lcAuth).noquote() << "Could not renew the expiring session:" << e.what();
    }
}

QCoro::Task<void> AuthClient::signOut()
{
    QPointer<AuthClient> self(this);
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/auth/v1/logout");
    std::exception_ptr failure;
    if (m_session) {
        try {
            const HttpReply reply = co_await m_client->send(std::move(request));
            // A session the backend no longer knows is signed out already.
            if (!reply.isSuccess() && reply.status != 401 && reply.status != 403 && reply.status != 404)
                throw AuthException::fromReply(reply.status, reply.reasonPhrase, reply.body);
        } catch (...) {
            // Held until the local session is dropped, then rethrown, so the caller learns of the
            // failure although the sign-out here is done.
            failure = std::current_exception();
        }
    }
    if (self && self->m_session)
        self->adopt(std::nullopt);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace orvek
