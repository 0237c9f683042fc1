/*
 * Answers the sign-in endpoints. handleAuth picks a handler by endpoint name and method, and the
 * handlers turn the outcomes of the session code and the one-time code store into HTTP answers.
 * Refresh and verify work from what the JSON body carries and need no access token, while logout
 * and user first resolve the caller with authenticate. Failures found here are returned through
 * authError, but a bad bearer token leaves handleAuth as an ApiError thrown by authenticate.
 */
#include "backend/auth/auth_service.h"
#include "backend/auth/authenticator.h"
#include "backend/auth/sessions.h"
#include "backend/http/api_error.h"
#include "printing/json_limits.h"
#include "json/json_read.h"

namespace orvek::backend::auth {

using json = nlohmann::ordered_json;

namespace {

// The message goes out as both msg and error_description, and the status is repeated in the body
// as code, so a client reading either pair of fields finds its text.
HttpResponse authError(int status, const std::string &errorCode, const std::string &message,
                       const std::string &oauthError = "invalid_grant")
{
    return HttpResponse::json(status, {{"code", status},
                                       {"error_code", errorCode},
                                       {"msg", message},
                                       {"error", oauthError},
                                       {"error_description", message}});
}

// A body that parses to something other than an object, such as [1], becomes {}, so the handlers
// can read fields without checking the type first.
json body(const HttpRequest &request)
{
    json parsed = json_limits::parse(std::string_view(request.body.constData(), size_t(request.body.size())));
    return parsed.is_object() ? parsed : json::object();
}

HttpResponse refresh(db::Database &db, const BackendConfig &config, const HttpRequest &request)
{
    if (request.queryValue("grant_type") != "refresh_token")
        return authError(400, "unsupported_grant_type", "Unsupported grant type", "unsupported_grant_type");
    const RefreshResult result = refreshSession(db, config, jsonString(body(request), "refresh_token"));
    switch (result.outcome) {
    case RefreshOutcome::Ok:
        return HttpResponse::json(200, result.session.toJson());
    case RefreshOutcome::AlreadyUsed:
        return authError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    case RefreshOutcome::Revoked:
        return authError(400, "session_not_found", "Invalid Refresh Token: Session Expired");
    case RefreshOutcome::NotFound:
        break;
    }
    return authError(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
}

HttpResponse verify(db::Database &db, const BackendConfig &config, OtpStore &otp, const HttpRequest &request)
{
    const json input = body(request);
    const std::string phone = jsonString(input, "phone");
    const std::string token = jsonString(input, "token");
    const std::string type = jsonString(input, "type");
    if (type != "sms" || normalizePhone(phone).empty() || token.empty())
        return authError(400, "validation_failed", "Verify requires a phone, a token and type sms", "invalid_request");
    // A wrong code makes otp.verify write an attempt, so that write has to be kept although the
    // answer is a 403.
    switch (otp.verify(db, phone, "sms", token)) {
    case OtpCheck::Ok:
        return HttpResponse::json(200, issueSession(db, config, SessionSubject{.phone = phone}).toJson());
    case OtpCheck::TooManyAttempts:
        return authError(429, "over_request_rate_limit", "Too many attempts. Request a new code.", "invalid_grant");
    // Invalid, Expired and NotFound share one answer, so a client can't tell a wrong code from one
    // that was never sent.
    default:
        return authError(403, "otp_expired", "Token has expired or is invalid", "invalid_grant");
    }
}

} // namespace

HttpResponse handleAuth(db::Database &db, const BackendConfig &config, OtpStore &otp, const HttpRequest &request,
                        const QString &endpoint)
{
    if (endpoint == "token" && request.method == "POST")
        return refresh(db, config, request);
    if (endpoint == "verify" && request.method == "POST")
        return verify(db, config, otp, request);
    if (endpoint == "logout" && request.method == "POST") {
        // With requireKey false, a request without a token comes back as an anonymous caller and
        // gets the 401 below in this service's shape. An expired token throws here, before any
        // session is revoked.
        const Caller caller = authenticate(request, config, false);
        if (caller.anonymous())
            return authError(401, "no_authorization", "This endpoint requires a Bearer token", "unauthorized");
        revokeSession(db, caller.sessionId, request.queryValue("scope") == "global");
        return HttpResponse::empty(204);
    }
    if (endpoint == "user" && request.method == "GET") {
        const Caller caller = authenticate(request, config, false);
        if (caller.anonymous())
            return authError(401, "no_authorization", "This endpoint requires a Bearer token", "unauthorized");
        return HttpResponse::json(200, userJson(db, caller.userId));
    }
    // A known endpoint with the wrong method ends here too: GET token is a 404, not a 405.
    return authError(404, "not_found", "Not found", "not_found");
}

} // namespace orvek::backend::auth
