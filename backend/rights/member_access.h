#pragma once

#include "backend/auth/caller.h"
#include "backend/rights/rule.h"

#include <optional>
#include <set>
#include <string>

namespace orvek::backend {
struct BackendConfig;
namespace db { class Database; }

namespace rights {

// What the caller of one request may do, read from the database on first use
// and kept for that request only: a role change or a deactivation counts from
// the next request on, whatever the token says. The token's role claim is
// never read.
class MemberAccess
{
public:
    MemberAccess(db::Database &db, const Caller &caller, const BackendConfig *config = nullptr)
        : m_db(db), m_caller(caller), m_config(config)
    {
    }

    // A token that names a member who has since been removed or deactivated is
    // no session any more: 401, so the client renews it, which fails too.
    void requireLiveSession();

    // The caller is a signed-in member of a store (a phone-only session is not).
    bool isMember() const { return m_caller.hasStore(); }
    const Caller &caller() const { return m_caller; }
    // The request's database, inside its transaction: for row guards that must
    // look at other rows of the caller's store.
    db::Database &database() const { return m_db; }
    // The backend's settings, for row guards whose rules have figures of the shop's
    // own (the held-order lease). Throws when the request was made without them.
    const BackendConfig &config() const;
    // The store's owner, or a holder of the owner's role: meets every rule.
    bool isOwner();
    // The store's owner itself (the member row marked as owner).
    bool isStoreOwner();
    bool holds(const std::string &permission);
    bool meets(const Rule &rule);
    // Throws the 403 refusal that names what `rule` asks for; `action` says
    // what was refused ("insert into tax_configurations").
    void require(const Rule &rule, const std::string &action);

private:
    struct Member
    {
        bool live = false;
        bool owner = false;
        bool storeOwner = false;
        std::set<std::string> permissions;
    };
    const Member &member();

    db::Database &m_db;
    const Caller &m_caller;
    const BackendConfig *m_config;
    std::optional<Member> m_member;
};

} // namespace rights
} // namespace orvek::backend
