/*
 * Builds a session from the auth service's JSON answer and tells when its access token is about to
 * run out. Both tokens must be present as strings, while expiry and user may be missing.
 */
#include "platform/backend_client/backend_session.h"

#include "platform/backend_client/backend_exceptions.h"

#include <QDateTime>

namespace orvek {

namespace {

// The exception carries status 200: the answer itself arrived, only its content is unusable.
QString requiredText(const Json &answer, const char *key)
{
    const auto it = answer.find(key);
    if (it == answer.end() || !it->is_string())
        throw AuthException(QStringLiteral("The auth answer has no %1.").arg(QString::fromLatin1(key)), 200);
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

BackendSession BackendSession::fromJson(const Json &answer)
{
    if (!answer.is_object())
        throw AuthException(QStringLiteral("The auth answer is not an object."), 200);
    BackendSession session;
    session.accessToken = requiredText(answer, "access_token");
    session.refreshToken = requiredText(answer, "refresh_token");
    session.tokenType = QString::fromStdString(answer.value("token_type", std::string("bearer")));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // An absolute expiry wins over a relative one, which is counted from this machine's clock: at
    // 1000, an expires_in of 3600 gives 4600.
    if (answer.contains("expires_at") && answer["expires_at"].is_number())
        session.expiresAt = answer["expires_at"].get<qint64>();
    else if (answer.contains("expires_in") && answer["expires_in"].is_number())
        session.expiresAt = now + answer["expires_in"].get<qint64>();
    session.user = answer.value("user", Json());
    return session;
}

bool BackendSession::expiresWithin(qint64 seconds) const
{
    // An unknown expiry (0) never counts as near. With expiresAt 1000 and 60 seconds asked, this
    // turns true at 940.
    return expiresAt > 0 && QDateTime::currentSecsSinceEpoch() + seconds >= expiresAt;
}

} // namespace orvek
