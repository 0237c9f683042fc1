/*
 * Issues, renews and ends sign-in sessions kept in auth_sessions, with their refresh tokens in
 * auth_refresh_tokens. issueSession and refreshSession both store a new refresh token and then
 * build the answer from a session row, so the first access token and later ones carry the same
 * claims. Refreshing marks the presented token as revoked and keeps its row, which is how a second
 * use is recognised. Ending a session sets revoked_at on its row and marks its refresh tokens too.
 */
#include "backend/auth/sessions.h"
#include "backend/auth/jwt.h"
#include "backend/auth/secret_hash.h"
#include "backend/schema/value_codec.h"
#include "json/json_read.h"

#include <QDateTime>

#include <stdexcept>

namespace orvek::backend::auth {

using json = nlohmann::ordered_json;

namespace {

// The database gets only the keyed hash, so the returned string is the one copy of the token and
// has to reach the client. refreshSession finds the row by hashing with the same jwtSecret; tokens
// stored under another secret are not found.
std::string storeRefreshToken(db::Database &db, const BackendConfig &config, const std::string &sessionId)
{
    const std::string token = randomToken();
    db.query("INSERT INTO auth_refresh_tokens (id, token_hash, session_id, revoked, created_at) VALUES (?, ?, ?, 0, ?)",
             {schema::newUuid(), keyedHash(token, config.jwtSecret), sessionId, schema::nowTimestamp()});
    return token;
}

// Takes a session row as JSON, either read from auth_sessions or the joined row of refreshSession;
// it needs id, user_id and the store, member and role columns.
IssuedSession sessionAnswer(db::Database &db, const BackendConfig &config, const json &session,
                            const std::string &refreshToken)
{
    const std::string userId = jsonString(session, "user_id");
    const json user = userJson(db, userId);
    IssuedSession out;
    const auto now = QDateTime::currentSecsSinceEpoch();
    // Issued at 1700000000, the token expires at 1700003600; the claim and the answer's expires_at
    // share this one value.
    out.expiresAt = now + kAccessTokenSeconds;
    json claims = {{"aud", "authenticated"},
                   {"exp", out.expiresAt},
                   {"iat", now},
                   {"iss", "orvek-local"},
                   {"sub", userId},
                   {"role", "authenticated"},
                   {"session_id", jsonString(session, "id")},
                   {"phone", jsonString(user, "phone")}};
    // A session without a member still carries these three claims, as null, so a reader finds the
    // keys either way.
    for (const char *key : {"store_id", "member_id", "role_id"})
        claims[key] = session[key].is_string() ? session[key] : json(nullptr);
    out.accessToken = signJwt(claims, config.jwtSecret).toStdString();
    out.refreshToken = refreshToken;
    out.user = user;
    return out;
}

} // namespace

json IssuedSession::toJson() const
{
    return {{"access_token", accessToken}, {"token_type", "bearer"}, {"expires_in", expiresIn},
            {"expires_at", expiresAt},     {"refresh_token", refreshToken}, {"user", user}};
}

// No country code is added or removed: "98765 43210" becomes 9876543210, which is a different
// phone from 919876543210.
std::string normalizePhone(const std::string &phone)
{
    std::string digits;
    for (char c : phone)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

// Looks up and inserts the normalized digits, so spelling variants of a number lead to one user.
// Input without a single digit throws rather than creating a user with an empty phone.
std::string ensureUser(db::Database &db, const std::string &phone)
{
    const std::string normalized = normalizePhone(phone);
    if (normalized.empty())
        throw std::invalid_argument("a phone number is needed");
    const auto found = db.query("SELECT id FROM auth_users WHERE phone = ?", {normalized});
    if (!found.empty())
        return found.front()["id"].get<std::string>();
    const std::string id = schema::newUuid();
    const std::string now = schema::nowTimestamp();
    db.query("INSERT INTO auth_users (id, phone, created_at, updated_at) VALUES (?, ?, ?, ?)", {id, normalized, now, now});
    return id;
}

json userJson(db::Database &db, const std::string &userId)
{
    const auto rows = db.query("SELECT id, phone, created_at, updated_at, last_sign_in_at FROM auth_users WHERE id = ?",
                               {userId});
    // An id without a row yields a reduced user with no phone or timestamps, not an error.
    if (rows.empty())
        return {{"id", userId}, {"aud", "authenticated"}, {"role", "authenticated"}, {"is_anonymous", false}};
    const json &u = rows.front();
    return {{"id", u["id"]},
            {"aud", "authenticated"},
            {"role", "authenticated"},
            {"email", ""},
            {"phone", u["phone"]},
            {"phone_confirmed_at", u["created_at"]},
            {"confirmed_at", u["created_at"]},
            {"last_sign_in_at", u["last_sign_in_at"]},
            {"app_metadata", {{"provider", "phone"}, {"providers", json::array({"phone"})}}},
            {"user_metadata", json::object()},
            {"identities", json::array()},
            {"created_at", u["created_at"]},
            {"updated_at", u["updated_at"]},
            {"is_anonymous", false}};
}

IssuedSession issueSession(db::Database &db, const BackendConfig &config, SessionSubject subject)
{
    // An explicit userId wins and the phone is then ignored; subject is taken by value so that the
    // id found or created can be filled in here.
    if (subject.userId.empty())
        subject.userId = ensureUser(db, subject.phone);
    const std::string sessionId = schema::newUuid();
    // Absent ids are stored as NULL, not as empty strings: refreshSession tells a member's session
    // by member_id being a string.
    const auto orNull = [](const std::string &s) { return s.empty() ? json(nullptr) : json(s); };
    db.query("INSERT INTO auth_sessions (id, user_id, member_id, store_id, role_id, created_at) VALUES (?, ?, ?, ?, ?, ?)",
             {sessionId, subject.userId, orNull(subject.memberId), orNull(subject.storeId), orNull(subject.roleId),
              schema::nowTimestamp()});
    db.query("UPDATE auth_users SET last_sign_in_at = ? WHERE id = ?", {schema::nowTimestamp(), subject.userId});
    // The row is read back so that sessionAnswer gets the column names and nulls as stored.
    const json session = db.query("SELECT * FROM auth_sessions WHERE id = ?", {sessionId}).front();
    return sessionAnswer(db, config, session, storeRefreshToken(db, config, sessionId));
}

// Each early return leaves the presented token unspent, except that an inactive or missing member
// ends the whole session. An empty or unknown token gives NotFound, the default outcome.
RefreshResult refreshSession(db::Database &db, const BackendConfig &config, const std::string &refreshToken)
{
    RefreshResult result;
    if (refreshToken.empty())
        return result;
    // The token's id is renamed because s.* brings the session's id as well; below, "id" means the
    // session and "token_id" the token. Likewise "revoked" belongs to the token and "revoked_at"
    // to the session.
    const auto rows = db.query(
        "SELECT t.id AS token_id, t.revoked, s.* FROM auth_refresh_tokens t JOIN auth_sessions s ON s.id = t.session_id "
        "WHERE t.token_hash = ?",
        {keyedHash(refreshToken, config.jwtSecret)});
    if (rows.empty())
        return result;
    const json &row = rows.front();
    // Checked before the token's own flag: revokeSession marks the tokens as well, so the other
    // order would report an ended session as AlreadyUsed.
    if (!row["revoked_at"].is_null()) {
        result.outcome = RefreshOutcome::Revoked;
        return result;
    }
    if (row["revoked"].get<std::int64_t>() != 0) {
        result.outcome = RefreshOutcome::AlreadyUsed;
        return result;
    }
    const std::string sessionId = row["id"].get<std::string>();
    json session = row;
    if (row["member_id"].is_string()) {
        // A member removed or deactivated since sign-in gets no new tokens;
        // a changed role is picked up.
        const auto member = db.query("SELECT role_id, is_active FROM store_members WHERE id = ? AND store_id = ?",
                                     {row["member_id"], row["store_id"]});
        if (member.empty() || member.front()["is_active"] == 0) {
            revokeSession(db, sessionId, false);
            result.outcome = RefreshOutcome::Revoked;
            return result;
        }
        // The role goes into the copy, from which the new claims are built, and into the table, so
        // that the stored session agrees with them.
        session["role_id"] = member.front()["role_id"];
        db.query("UPDATE auth_sessions SET role_id = ? WHERE id = ?", {session["role_id"], sessionId});
    }
    // Only the presented token is spent; its successor is a new row of the same session, inserted
    // by storeRefreshToken below.
    db.query("UPDATE auth_refresh_tokens SET revoked = 1 WHERE id = ?", {row["token_id"]});
    result.outcome = RefreshOutcome::Ok;
    result.session = sessionAnswer(db, config, session, storeRefreshToken(db, config, sessionId));
    return result;
}

void revokeSession(db::Database &db, const std::string &sessionId, bool allOfUser)
{
    const std::string now = schema::nowTimestamp();
    if (allOfUser) {
        // The subquery finds the user through the session even if that session has already ended.
        // Sessions ended earlier are left out, so they keep their first revoked_at.
        db.query("UPDATE auth_sessions SET revoked_at = ? WHERE revoked_at IS NULL AND user_id = "
                 "(SELECT user_id FROM auth_sessions WHERE id = ?)",
                 {now, sessionId});
    } else {
        db.query("UPDATE auth_sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL", {now, sessionId});
    }
    // Runs after the sessions are marked because it selects by revoked_at; it covers the tokens of
    // every ended session, not just those ended by this call.
    db.query("UPDATE auth_refresh_tokens SET revoked = 1 WHERE session_id IN "
             "(SELECT id FROM auth_sessions WHERE revoked_at IS NOT NULL)");
}

} // namespace orvek::backend::auth
