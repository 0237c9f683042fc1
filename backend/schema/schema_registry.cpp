/*
 * Joins the feature groups' table lists into one vector, built on the first call of tables() and
 * kept until the program ends. findTable() indexes that same vector by name, so the pointers it
 * returns stay valid. Test tables must be added before that first call, because the vector is
 * never built again.
 */
#include "backend/schema/schema.h"
#include "backend/schema/table_groups.h"

#include <stdexcept>
#include <unordered_map>

namespace orvek::backend::schema {

namespace {

// A function-local static, so it is ready even when another file's static initialiser adds to it.
std::vector<Table> &testTables()
{
    static std::vector<Table> extra;
    return extra;
}
bool &built()
{
    static bool flag = false;
    return flag;
}

std::vector<Table> collect()
{
    std::vector<Table> all;
    // Order matters: cashTables, which declares "bills", must precede billTables, whose lines and
    // payments reference it.
    for (auto group : {coreTables, authTables, signinTables, taxTables, paymentTables, signupTables,
                       catalogueTables, customerTables, cashTables, billTables, printTemplateTables, orderTables,
                       reportTables, restaurantTables, einvoicingTables}) {
        auto tables = group();
        all.insert(all.end(), std::make_move_iterator(tables.begin()),
                   std::make_move_iterator(tables.end()));
    }
    all.insert(all.end(), testTables().begin(), testTables().end());
    built() = true;
    return all;
}

} // namespace

void addTablesForTests(std::vector<Table> extra)
{
    if (built())
        throw std::logic_error("addTablesForTests must run before the schema is first used");
    testTables().insert(testTables().end(), extra.begin(), extra.end());
}

const Column *Table::column(const std::string &wanted) const
{
    for (const auto &c : columns)
        if (c.name == wanted)
            return &c;
    return nullptr;
}

const std::vector<Table> &tables()
{
    static const std::vector<Table> all = collect();
    return all;
}

const Table *findTable(const std::string &name)
{
    static const auto index = [] {
        std::unordered_map<std::string, const Table *> map;
        // For a repeated name, emplace keeps the first table.
        for (const auto &t : tables())
            map.emplace(t.name, &t);
        return map;
    }();
    const auto it = index.find(name);
    return it == index.end() ? nullptr : it->second;
}

} // namespace orvek::backend::schema
