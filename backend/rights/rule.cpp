/*
 * Builds the values that declare who may read, write or call something; checking them against a
 * member happens elsewhere. A declaration starts from a factory such as tableRights or members,
 * and the chained methods each return an extended copy. A base declaration can therefore be reused
 * without one table's additions reaching another.
 */
#include "backend/rights/rule.h"

namespace orvek::backend::rights {

Rule nobody()
{
    return {Rule::Kind::Nobody, {}};
}

Rule anyMember()
{
    return {Rule::Kind::AnyMember, {}};
}

// A single code is an AnyOf with one entry, so it needs no kind of its own.
Rule code(std::string permission)
{
    return {Rule::Kind::AnyOf, {std::move(permission)}};
}

Rule anyOf(std::vector<std::string> permissions)
{
    return {Rule::Kind::AnyOf, std::move(permissions)};
}

// One operation left undeclared makes the whole table undeclared. Column rules and the row guard
// do not count towards this.
bool TableRights::declared() const
{
    return select.declared() && insert.declared() && update.declared() && remove.declared();
}

// Repeated calls add alternatives and do not merge their columns: TableGate wants one list that
// covers the whole change.
TableRights TableRights::orWhenOnly(std::vector<std::string> columns, Rule rule) const
{
    TableRights copy = *this;
    copy.enoughWhenOnly.push_back({std::move(columns), std::move(rule)});
    return copy;
}

// Repeated calls add up: TableGate requires the rule of each list that the change touches.
TableRights TableRights::andWhenChanging(std::vector<std::string> columns, Rule rule) const
{
    TableRights copy = *this;
    copy.alsoWhenChanging.push_back({std::move(columns), std::move(rule)});
    return copy;
}

TableRights TableRights::andWhenInsertingOffDefault(std::vector<std::string> columns, Rule rule) const
{
    TableRights copy = *this;
    copy.alsoWhenInsertingOffDefault.push_back({std::move(columns), std::move(rule)});
    return copy;
}

// There is one slot for a guard, so a second call replaces the first, unlike the column rules,
// which accumulate.
TableRights TableRights::withRowGuard(RowGuard guard) const
{
    TableRights copy = *this;
    copy.guardRows = guard;
    return copy;
}

TableRights tableRights(Rule select, Rule insert, Rule update, Rule remove)
{
    TableRights rights;
    rights.select = std::move(select);
    rights.insert = std::move(insert);
    rights.update = std::move(update);
    rights.remove = std::move(remove);
    return rights;
}

// The family is a bare prefix: "menu" gives "menu.create", "menu.edit" and "menu.delete".
TableRights managedBy(const std::string &family)
{
    return tableRights(anyMember(), code(family + ".create"), code(family + ".edit"), code(family + ".delete"));
}

TableRights openToMembers()
{
    return tableRights(anyMember(), anyMember(), anyMember(), anyMember());
}

TableRights writtenByHandlersOnly()
{
    return tableRights(anyMember(), nobody(), nobody(), nobody());
}

CallRights CallRights::withVariant(std::string name, Rule variantRule) const
{
    CallRights copy = *this;
    // Names are not compared with earlier ones. If a name is added twice, variant() finds the
    // first.
    copy.variants.emplace_back(std::move(name), std::move(variantRule));
    return copy;
}

// The pointer leads into this object's own list, so it must not outlive the object or be kept
// across a change of variants.
const Rule *CallRights::variant(const std::string &name) const
{
    for (const auto &[declaredName, rule] : variants)
        if (declaredName == name)
            return &rule;
    return nullptr;
}

CallRights anyone()
{
    return {CallRights::Audience::Anyone, anyMember(), {}};
}

CallRights anySession(Rule forMembers)
{
    return {CallRights::Audience::AnySession, std::move(forMembers), {}};
}

CallRights members(Rule rule)
{
    return {CallRights::Audience::Members, std::move(rule), {}};
}

} // namespace orvek::backend::rights
