/*
 * Guards changes to roles and to the permissions granted to them. Both guards reduce the row to
 * role and permission ids, taken from the stored row and the changed columns, and leave the
 * verdict to the rank functions of member_rank.h. Grants store a permission id while the rank
 * check works with a code, so the code is looked up in auth_permissions first.
 */
#include "backend/rights/role_rules.h"

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/api_error.h"
#include "backend/rights/member_rank.h"
#include "backend/rights/table_gate.h"

namespace orvek::backend::rights {

using Json = nlohmann::ordered_json;

namespace role_rules_detail {

std::string roleText(const Json &value)
{
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The value a column has before the change, and after it (the same when unchanged).
std::pair<std::string, std::string> beforeAndAfter(const RowChange &change, const std::string &column)
{
    // An insert has an empty row before it, so the first value is empty. A delete has no changes,
    // so both values are the same.
    const auto before = change.before.find(column);
    const std::string was = before != change.before.end() ? roleText(*before) : std::string();
    const rest::ColumnChange *changed = change.change(column);
    return {was, changed ? roleText(changed->after) : was};
}

// An id without a row gives an empty code, which the caller passes on as it is.
std::string permissionCode(MemberAccess &member, const std::string &permissionId)
{
    const auto rows = member.database().query("SELECT code FROM auth_permissions WHERE id = ?", {permissionId});
    return rows.empty() ? std::string() : roleText(rows.front()["code"]);
}

} // namespace role_rules_detail

void guardStoreRole(const RowChange &change, MemberAccess &member)
{
    if (change.operation == Operation::Insert)
        return;
    const auto id = change.before.find("id");
    // The role is identified by its stored id, not by a value sent with the change.
    const std::string roleId = id != change.before.end() ? role_rules_detail::roleText(*id) : std::string();
    requireMayHandOutRole(member, roleId,
                          change.operation == Operation::Delete ? "delete this role" : "change this role");
}

void guardRoleGrant(const RowChange &change, MemberAccess &member)
{
    using namespace role_rules_detail;
    const auto [roleBefore, roleAfter] = beforeAndAfter(change, "store_role_id");
    const auto [permissionBefore, permissionAfter] = beforeAndAfter(change, "permission_id");
    // Changing a grant is judged as withdrawing the old one and making the new one. Moving a
    // permission from role A to role B therefore needs the right to grant it on A, tested here,
    // and on B, tested below.
    if (change.operation != Operation::Insert)
        requireMayGrant(member, roleBefore, permissionCode(member, permissionBefore));
    // An update that touches neither column needs no second test. Insert is named separately
    // because ids that are both empty would look unchanged and skip the check.
    if (change.operation != Operation::Delete && (roleAfter != roleBefore || permissionAfter != permissionBefore
                                                  || change.operation == Operation::Insert))
        requireMayGrant(member, roleAfter, permissionCode(member, permissionAfter));
}

} // namespace orvek::backend::rights
