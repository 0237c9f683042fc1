/*
 * Guards the removal of store memberships, whether by deleting the row or by deactivating it.
 * Inserts and other updates return early. The bans on removing the owner or oneself come before
 * the rank check, so no rank gets past them.
 */
#include "backend/rights/store_member_rules.h"

#include "backend/rights/member_rank.h"
#include "backend/rights/refusal.h"
#include "backend/rights/table_gate.h"

namespace orvek::backend::rights {

void guardStoreMember(const RowChange &change, MemberAccess &member)
{
    const char *verb = "delete";
    if (change.operation == Operation::Insert)
        return;
    if (change.operation == Operation::Update) {
        const rest::ColumnChange *active = change.change("is_active");
        // Any new value other than 1, null included, is treated as a deactivation.
        if (!active || active->after == nlohmann::ordered_json(1))
            return;
        verb = "deactivate";
    }
    const auto owner = change.before.find("is_owner");
    if (owner != change.before.end() && *owner == nlohmann::ordered_json(1))
        throw refusal(std::string("nobody may ") + verb + " the store's owner");
    const auto id = change.before.find("id");
    if (id != change.before.end() && *id == nlohmann::ordered_json(member.caller().memberId))
        throw refusal(std::string("nobody may ") + verb + " their own membership");
    // Rank is judged on the stored row, so values sent in the same write have no influence on it.
    requireMayManageMember(member, change.before, std::string(verb) + " the membership");
}

} // namespace orvek::backend::rights
