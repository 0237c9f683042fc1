#pragma once

#include "platform/backend_client/backend_session.h"
#include "platform/backend_client/http_exchange.h"

#include <QCoroTask>
#include <QObject>
#include <exception>

namespace orvek {

class BackendClient;

enum class OtpType { Sms, PhoneChange };

// The auth service: OTP verification, the session and its renewal, sign-out.
// One refresh runs at a time: whoever asks while one is in flight gets its result,
// so a rotating refresh token is never spent twice.
class AuthClient : public QObject
{
    Q_OBJECT
public:
    explicit AuthClient(BackendClient *client);

    QCoro::Task<AuthResponse> verifyOtp(QString phone, QString token, OtpType type = OtpType::Sms);
    // Restores a session from a refresh token (it is spent; the new pair is the session's).
    QCoro::Task<AuthResponse> setSession(QString refreshToken);
    // Renews the current session; with none, the fallback refresh token starts one.
    // extraHeaders override the request's defaults (e.g. a different "apikey").
    QCoro::Task<AuthResponse> refreshSession(QString fallbackRefreshToken = {}, HeaderList extraHeaders = {});
    // Ends the session here and at the backend; the local session is gone even
    // when the backend cannot be told.
    QCoro::Task<void> signOut();

    // Takes a session handed out elsewhere (a sign-in function's answer) as it is,
    // without spending its refresh token.
    void adoptSession(BackendSession session) { adopt(std::move(session)); }

    const std::optional<BackendSession> &currentSession() const { return m_session; }
    // Changes with every new, renewed or ended session: a caller that saw a refusal
    // under generation N and now sees N+1 knows the session was renewed meanwhile.
    quint64 sessionGeneration() const { return m_generation; }
    bool isRefreshing() const { return m_refreshing; }

    // The session renews itself shortly before it expires (called before each request).
    QCoro::Task<void> refreshIfExpiring();

Q_SIGNALS:
    void sessionChanged();
    // A refresh gave the session new tokens; the holder of the stored tokens keeps up.
    void tokensRefreshed();
    void refreshSettled();
    // The auth service no longer knows the session (its member was removed or
    // deactivated, or it was signed out elsewhere): no refresh will bring it back.
    void sessionEnded();

private:
    QCoro::Task<BackendSession> exchangeRefreshToken(QString refreshToken, HeaderList extraHeaders);
    QCoro::Task<AuthResponse> awaitRefreshInFlight();
    void adopt(std::optional<BackendSession> session);
    AuthResponse currentResponse() const;

    BackendClient *m_client;
    std::optional<BackendSession> m_session;
    quint64 m_generation = 0;
    bool m_refreshing = false;
    std::exception_ptr m_lastRefreshFailure;
};

} // namespace orvek
