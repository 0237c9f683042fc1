/*
 * Answers what the caller of a request may do, by loading the member's standing once and judging
 * each question against that snapshot. The first question that needs it makes member() read the
 * row, the session's state and the role's grants into m_member; later ones reuse it. A caller who
 * is not live keeps the empty defaults, so every right is denied. Because the snapshot is never
 * refreshed, a role change made during the request does not alter the answers after it is loaded.
 */
#include "backend/rights/member_access.h"

#include "backend/db/database.h"
#include "backend/http/api_error.h"
#include "backend/rights/member_rank.h"
#include "backend/rights/refusal.h"

#include <stdexcept>

namespace orvek::backend::rights {

using Json = nlohmann::ordered_json;

namespace member_access_detail {

bool flag(const Json &row, const char *column)
{
    const auto it = row.find(column);
    // Only a nonzero integer counts: null, a missing column and a JSON true all read as false.
    return it != row.end() && it->is_number_integer() && it->get<std::int64_t>() != 0;
}

std::string text(const Json &row, const char *column)
{
    const auto it = row.find(column);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace member_access_detail

const BackendConfig &MemberAccess::config() const
{
    // A logic_error, not an ApiError: the mistake lies in how the request was set up, not in what
    // the client sent.
    if (!m_config)
        throw std::logic_error("a row rule needs the backend's settings, which this request was not given");
    return *m_config;
}

const MemberAccess::Member &MemberAccess::member()
{
    using namespace member_access_detail;
    if (m_member)
        return *m_member;
    Member loaded;
    if (m_caller.hasStore() && !m_caller.memberId.empty()) {
        const auto rows = m_db.query("SELECT role_id, is_active, is_owner FROM store_members WHERE id = ? AND store_id = ?",
                                     {m_caller.memberId, m_caller.storeId});
        // A session ended since the token was issued (a PIN change, sign-out) counts
        // as no session, although its access token has not yet expired.
        const bool sessionEnded = !m_caller.sessionId.empty()
                                  && !m_db.query("SELECT 1 FROM auth_sessions WHERE id = ? AND revoked_at IS NOT NULL",
                                                 {m_caller.sessionId})
                                          .empty();
        if (!rows.empty() && flag(rows.front(), "is_active") && !sessionEnded) {
            loaded.live = true;
            const std::string roleId = text(rows.front(), "role_id");
            // The store's owner, and whoever holds the owner's role, may do everything,
            // even what the catalogue gained after the role's grants were written.
            loaded.storeOwner = flag(rows.front(), "is_owner");
            // Both helpers take the database rather than this object; asking through MemberAccess
            // here would re-enter member() before m_member is set.
            loaded.owner = loaded.storeOwner || isOwnersRole(m_db, m_caller.storeId, roleId);
            // An owner's set stays empty, which is why holds() must test the owner flag before the
            // set.
            if (!loaded.owner && !roleId.empty())
                for (auto &permission : grantedCodes(m_db, m_caller.storeId, roleId))
                    loaded.permissions.insert(std::move(permission));
        }
    }
    // Stored even when nothing was found, so a caller who is not live costs no further queries.
    m_member = std::move(loaded);
    return *m_member;
}

void MemberAccess::requireLiveSession()
{
    if (!m_caller.hasStore())
        return;
    if (!member().live)
        throw ApiError(401, "PGRST301", "JWT invalid: the session has ended, or its member was removed or deactivated",
                       "The session has ended; sign in again.");
}

bool MemberAccess::isOwner()
{
    return member().live && member().owner;
}

bool MemberAccess::isStoreOwner()
{
    return member().live && member().storeOwner;
}

bool MemberAccess::holds(const std::string &permission)
{
    const Member &m = member();
    return m.live && (m.owner || m.permissions.count(permission) > 0);
}

bool MemberAccess::meets(const Rule &rule)
{
    // Undeclared and Nobody refuse the owner as well. Under AnyOf one held code is enough, so an
    // empty list of codes admits no one.
    switch (rule.kind) {
    case Rule::Kind::Undeclared:
    case Rule::Kind::Nobody:
        return false;
    case Rule::Kind::AnyMember:
        return member().live;
    case Rule::Kind::AnyOf:
        for (const auto &permission : rule.codes)
            if (holds(permission))
                return true;
        return false;
    }
    return false;
}

void MemberAccess::require(const Rule &rule, const std::string &action)
{
    if (!meets(rule))
        throw refusal(rule, action);
}

} // namespace orvek::backend::rights
