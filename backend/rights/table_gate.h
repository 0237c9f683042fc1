#pragma once

#include "backend/rest/query.h"
#include "backend/rest/write_guard.h"
#include "backend/rights/member_access.h"

#include <string>

namespace orvek::backend::rights {

enum class Operation { Select, Insert, Update, Delete, Upsert };

// One row a REST write is about to change or delete, for a RowGuard.
struct RowChange
{
    const schema::Table &table;
    Operation operation; // Insert, Update or Delete
    const nlohmann::ordered_json &before; // empty for an insert
    const std::vector<rest::ColumnChange> &changes; // empty for a delete; every set column for an insert

    const rest::ColumnChange *change(const std::string &column) const;
};

// The declared rights of a table (catalogues and private tables have none:
// their access rules say everything).
const TableRights &rightsOf(const schema::Table &table);

// Applies a store table's rights to one REST request of a member: the
// request as a whole before anything is read, then (as the Writer's guard)
// every row it would write. Callers who are not members of a store are left
// to the store-confinement rules, which let them see and write nothing.
class TableGate : public rest::WriteGuard
{
public:
    TableGate(const schema::Table &table, MemberAccess &member) : m_table(table), m_member(member) {}

    // The table's and every embedded table's select rule.
    void checkRead(const rest::ReadQuery &query);
    void checkRequest(Operation operation);

    void inserting(const schema::Table &table, const rest::StoredValues &row) override;
    void updating(const schema::Table &table, const nlohmann::ordered_json &before,
                  const std::vector<rest::ColumnChange> &changes) override;
    bool inspectsDeletes(const schema::Table &table) const override;
    void deleting(const schema::Table &table, const nlohmann::ordered_json &before) override;

private:
    bool applies(const schema::Table &table) const;
    bool mayUpdateSomehow(const TableRights &rights);
    void checkSelect(const schema::Table &table, const std::vector<rest::SelectItem> &items);

    const schema::Table &m_table;
    MemberAccess &m_member;
};

} // namespace orvek::backend::rights
