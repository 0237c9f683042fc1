/*
 * Enforces the declared rights of store tables in two stages. checkRead and checkRequest judge the
 * request as a whole, and inserting, updating and deleting then judge each row once its real
 * values are known. The first stage has to be lenient where the columns or the kind of write are
 * still open, so it does not replace the second. A refusal is thrown, and a table's row guard runs
 * after its declared rules have passed.
 */
#include "backend/rights/table_gate.h"

#include "backend/rest/relationship.h"
#include "backend/rights/refusal.h"
#include "backend/schema/value_codec.h"

#include <algorithm>

namespace orvek::backend::rights {

namespace table_gate_detail {

// Catalogues are read by every signed-in caller and written by nobody; their
// access kind already says so.
const TableRights &catalogueRights()
{
    // Static because the function returns a reference that callers go on using.
    static const TableRights rights = writtenByHandlersOnly();
    return rights;
}

bool within(const std::vector<rest::ColumnChange> &changes, const std::vector<std::string> &columns)
{
    // An empty list of changes would count as within any columns; updating() returns before it
    // gets that far.
    return std::all_of(changes.begin(), changes.end(), [&](const rest::ColumnChange &change) {
        return std::find(columns.begin(), columns.end(), change.column->name) != columns.end();
    });
}

const rest::ColumnChange *touched(const std::vector<rest::ColumnChange> &changes,
                                  const std::vector<std::string> &columns)
{
    // The first match in the order of the changes is returned, and its column is the one named in
    // the refusal.
    for (const auto &change : changes)
        if (std::find(columns.begin(), columns.end(), change.column->name) != columns.end())
            return &change;
    return nullptr;
}

// What a refusal names when any of several rules would have let some of the
// request through: every code they ask for (or the first rule, when none asks for codes).
Rule anyOfRules(const std::vector<Rule> &rules)
{
    // Codes keep their first position and appear once: "a.edit" followed by "a.edit" and "a.move"
    // gives "a.edit", "a.move". The list of rules must not be empty, because the fallback reads
    // its first entry.
    std::vector<std::string> codes;
    for (const Rule &rule : rules)
        if (rule.kind == Rule::Kind::AnyOf)
            for (const auto &code : rule.codes)
                if (std::find(codes.begin(), codes.end(), code) == codes.end())
                    codes.push_back(code);
    return codes.empty() ? rules.front() : anyOf(codes);
}

// The update rule and the rules that let a change of some columns through.
std::vector<Rule> updateRules(const TableRights &rights)
{
    std::vector<Rule> rules = {rights.update};
    for (const ColumnRule &only : rights.enoughWhenOnly)
        rules.push_back(only.rule);
    return rules;
}

} // namespace table_gate_detail

// Null means the write leaves the column alone. A column being set to null gives a change whose
// after is null, and guards rely on that difference.
const rest::ColumnChange *RowChange::change(const std::string &column) const
{
    for (const auto &c : changes)
        if (c.column->name == column)
            return &c;
    return nullptr;
}

const TableRights &rightsOf(const schema::Table &table)
{
    return table.access == schema::Access::Store ? table.rights : table_gate_detail::catalogueRights();
}

bool TableGate::applies(const schema::Table &table) const
{
    return table.access == schema::Access::Store && m_member.isMember();
}

// Descends through embedded tables at any depth. The embeds are followed even when the rights do
// not apply to the outer table, so a store table embedded in a catalogue is still checked.
void TableGate::checkSelect(const schema::Table &table, const std::vector<rest::SelectItem> &items)
{
    if (applies(table))
        m_member.require(rightsOf(table).select, "read " + table.name);
    for (const auto &item : items) {
        if (item.kind != rest::SelectItem::Kind::Embed)
            continue;
        const rest::Relationship relationship = rest::resolveRelationship(table, item);
        checkSelect(*relationship.target, item.children);
    }
}

void TableGate::checkRead(const rest::ReadQuery &query)
{
    checkSelect(m_table, query.select);
}

// Tells whether some update could be allowed, before the changed columns are known. A member who
// meets only a narrow column rule passes here, and updating() later tests whether the change stays
// within those columns.
bool TableGate::mayUpdateSomehow(const TableRights &rights)
{
    if (m_member.meets(rights.update))
        return true;
    return std::any_of(rights.enoughWhenOnly.begin(), rights.enoughWhenOnly.end(),
                       [&](const ColumnRule &only) { return m_member.meets(only.rule); });
}

void TableGate::checkRequest(Operation operation)
{
    if (!applies(m_table))
        return;
    const TableRights &rights = rightsOf(m_table);
    const std::string &name = m_table.name;
    switch (operation) {
    case Operation::Select:
        m_member.require(rights.select, "read " + name);
        return;
    case Operation::Insert:
        m_member.require(rights.insert, "insert into " + name);
        return;
    case Operation::Update:
        if (!mayUpdateSomehow(rights))
            throw refusal(table_gate_detail::anyOfRules(table_gate_detail::updateRules(rights)), "update " + name);
        return;
    case Operation::Delete:
        m_member.require(rights.remove, "delete from " + name);
        return;
    case Operation::Upsert:
        // Which rows are new and which exist shows row by row.
        if (!m_member.meets(rights.insert) && !mayUpdateSomehow(rights)) {
            // The insert rule goes first, so it is the one named when none of the rules asks for
            // codes.
            std::vector<Rule> rules = {rights.insert};
            for (const Rule &rule : table_gate_detail::updateRules(rights))
                rules.push_back(rule);
            throw refusal(table_gate_detail::anyOfRules(rules), "insert into or update " + name);
        }
        return;
    }
}

void TableGate::inserting(const schema::Table &table, const rest::StoredValues &row)
{
    if (!applies(table))
        return;
    const TableRights &rights = rightsOf(table);
    // Needed again for each row: an upsert may have passed checkRequest on its update rights
    // alone.
    m_member.require(rights.insert, "insert into " + table.name);
    for (const ColumnRule &also : rights.alsoWhenInsertingOffDefault)
        for (const auto &[column, value] : row) {
            if (std::find(also.columns.begin(), also.columns.end(), column->name) == also.columns.end())
                continue;
            // The default is brought into storage form so that it compares equal to the row's
            // stored values. With a default of 0, sending 0 passes and sending 5 needs the extra
            // rule. A column without a fixed default is compared with null.
            const nlohmann::ordered_json initial = column->defaultKind == schema::DefaultKind::Value
                                                       ? schema::toStorage(*column, column->defaultValue)
                                                       : nlohmann::ordered_json();
            if (value != initial)
                m_member.require(also.rule, "set " + column->name + " of a new row in " + table.name);
        }
    if (!rights.guardRows)
        return;
    // A new row is a change of every column it sets, from nothing.
    static const nlohmann::ordered_json nothing = nlohmann::ordered_json::object();
    // RowChange keeps only references, so this list has to live until the guard returns.
    std::vector<rest::ColumnChange> changes;
    for (const auto &[column, value] : row)
        changes.push_back({column, nullptr, value});
    rights.guardRows(RowChange{table, Operation::Insert, nothing, changes}, m_member);
}

void TableGate::updating(const schema::Table &table, const nlohmann::ordered_json &before,
                         const std::vector<rest::ColumnChange> &changes)
{
    // A write that changes nothing needs no right at all, so sending a row back unaltered passes.
    if (!applies(table) || changes.empty())
        return;
    const TableRights &rights = rightsOf(table);
    // These rules come on top of the others: they are required even when the member meets the
    // general update rule.
    for (const ColumnRule &also : rights.alsoWhenChanging)
        if (const rest::ColumnChange *change = table_gate_detail::touched(changes, also.columns))
            m_member.require(also.rule, "change " + change->column->name + " of " + table.name);
    bool allowed = m_member.meets(rights.update);
    // One list must cover the whole change. With separate rules for column a and column b, a
    // change of both is covered by neither and needs the general update rule.
    for (const ColumnRule &only : rights.enoughWhenOnly)
        allowed = allowed || (table_gate_detail::within(changes, only.columns) && m_member.meets(only.rule));
    if (!allowed)
        throw refusal(rights.update, "update " + table.name);
    if (rights.guardRows)
        rights.guardRows(RowChange{table, Operation::Update, before, changes}, m_member);
}

bool TableGate::inspectsDeletes(const schema::Table &table) const
{
    // Without a row guard, a delete is judged by checkRequest alone.
    return applies(table) && rightsOf(table).guardRows != nullptr;
}

// Runs only the row guard. The remove rule is not tested here, so checkRequest must have been
// called for the delete beforehand.
void TableGate::deleting(const schema::Table &table, const nlohmann::ordered_json &before)
{
    static const std::vector<rest::ColumnChange> none;
    if (inspectsDeletes(table))
        rightsOf(table).guardRows(RowChange{table, Operation::Delete, before, none}, m_member);
}

} // namespace orvek::backend::rights
