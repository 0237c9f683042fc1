/*
 * Turns the request headers into a Caller. A bearer token other than the anon key must pass
 * verifyJwt and carry the role "authenticated"; its claims then fill the Caller. Otherwise the
 * caller is anonymous, after a check of the anon key if requireKey is set.
 */
#include "backend/auth/authenticator.h"
#include "backend/auth/jwt.h"
#include "backend/http/api_error.h"

namespace orvek::backend::auth {

namespace {

// A claim that is missing or not a string reads as empty, so a valid token without store_id gives
// a Caller whose hasStore() is false.
std::string claim(const nlohmann::ordered_json &claims, const char *key)
{
    return claims.contains(key) && claims[key].is_string() ? claims[key].get<std::string>() : std::string();
}

} // namespace

Caller authenticate(const HttpRequest &request, const BackendConfig &config, bool requireKey)
{
    const QByteArray authorization = request.header("Authorization").trimmed();
    QByteArray bearer;
    // "Bearer " is 7 characters, so "Bearer abc" yields "abc". A bare "Bearer" is too short and
    // counts as no token.
    if (authorization.size() > 7 && authorization.left(7).compare("bearer ", Qt::CaseInsensitive) == 0)
        bearer = authorization.mid(7).trimmed();
    const QByteArray anonKey = config.anonKey.toUtf8();
    const QByteArray apiKey = request.header("apikey").trimmed();

    // A bad token throws even where requireKey is false; it never falls back to an anonymous
    // caller. A good one returns from this block and needs no apikey header.
    if (!bearer.isEmpty() && bearer != anonKey) {
        const JwtResult result = verifyJwt(bearer, config.jwtSecret);
        switch (result.status) {
        case JwtStatus::Expired:
            throw ApiError(401, "PGRST301", "JWT expired", "401 Unauthorized: the access token has expired");
        case JwtStatus::BadSignature:
            throw ApiError(401, "PGRST301", "Unauthorized: JWT invalid (invalid signature)");
        case JwtStatus::Malformed:
            throw ApiError(401, "PGRST301", "Unauthorized: JWT invalid (malformed token)");
        case JwtStatus::Valid:
            break;
        }
        if (claim(result.claims, "role") != "authenticated")
            throw ApiError(401, "PGRST301", "Unauthorized: JWT invalid (unknown role)");
        Caller caller;
        caller.authenticated = true;
        caller.userId = claim(result.claims, "sub");
        caller.memberId = claim(result.claims, "member_id");
        caller.storeId = claim(result.claims, "store_id");
        caller.sessionId = claim(result.claims, "session_id");
        caller.phone = claim(result.claims, "phone");
        return caller;
    }
    if (requireKey && bearer != anonKey && apiKey != anonKey)
        throw ApiError(401, "PGRST302", "Unauthorized: no valid API key found in request",
                       nullptr, "Send the anon key in the apikey header or as the bearer token.");
    return Caller{};
}

} // namespace orvek::backend::auth
