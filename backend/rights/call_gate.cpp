/*
 * Decides whether a caller may run a procedure, and lets a running procedure narrow that further.
 * checkCall weighs the declared audience up front. The CallContext methods then work from inside
 * the call, one asking for a named variant's own rule and another handing out the caller's store
 * id once the body is found to name no other. A refusal is always thrown, so a normal return means
 * the caller is admitted.
 */
#include "backend/rights/call_gate.h"

#include "backend/http/api_error.h"
#include "backend/rights/refusal.h"
#include "backend/rpc/registry.h"
#include "json/ordered_json.h"

namespace orvek::backend::rights {

void checkCall(const CallRights &rights, MemberAccess &member, const std::string &name)
{
    const std::string action = "call " + name;
    switch (rights.audience) {
    case CallRights::Audience::Undeclared:
        throw refusal(Rule{}, action);
    case CallRights::Audience::Anyone:
        return;
    // A session without a store passes with no rule checked; only a store member is held to the
    // rule.
    case CallRights::Audience::AnySession:
        if (member.isMember())
            member.require(rights.rule, action);
        return;
    case CallRights::Audience::Members:
        if (!member.isMember())
            throw ApiError(401, "42501", "permission denied for function " + name + ": no store is signed in");
        member.require(rights.rule, action);
        return;
    }
}

} // namespace orvek::backend::rights

namespace orvek::backend::rpc {

void CallContext::requireVariant(const std::string &name) const
{
    // A call without rights and a name that has no declared variant both end as null, and so are
    // refused.
    const rights::Rule *rule = rights ? rights->variant(name) : nullptr;
    const std::string action = "call " + procedure + " (" + name + ")";
    if (!rule || !member)
        throw rights::refusal(rights::Rule{}, action);
    member->require(*rule, action);
}

namespace {
bool namesAnotherStore(const nlohmann::ordered_json &body, const char *key, bool required, const std::string &storeId)
{
    const auto named = body.find(key);
    if (named == body.end() || named->is_null())
        return required;
    // A value that is not a string, such as the number 7, counts as another store.
    return !named->is_string() || named->get<std::string>() != storeId;
}
} // namespace

const std::string &CallContext::ownStore(const StoreField &also) const
{
    const std::string refused = "permission denied for function " + procedure;
    if (!caller.hasStore())
        throw ApiError(401, "42501", refused);
    if (namesAnotherStore(body, "p_store_id", false, caller.storeId))
        throw ApiError(403, "42501", refused);
    // p_store_id may be left out, but this second field may not when it is marked required.
    if (also.key && namesAnotherStore(body, also.key, also.required, caller.storeId))
        throw ApiError(403, "42501", also.refusal ? std::string(also.refusal) : refused);
    return caller.storeId;
}

bool CallContext::declaresVariant(const std::string &name) const
{
    return rights && rights->variant(name);
}

} // namespace orvek::backend::rpc
