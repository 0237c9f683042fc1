#pragma once

#include "support/test_backend.h"
#include "support/test_http.h"

#include "backend/schema/schema.h"

#include <string>
#include <vector>

namespace orvek::test {

using Json = nlohmann::ordered_json;

// Rows of any store table, made from the schema alone so that tables added
// later are covered unedited: required columns get fresh sample values,
// required references point at fresh parent rows of the same store (or at an
// unused catalogue entry).
class SampleRows
{
public:
    SampleRows(TestBackend &backend, std::string storeId) : m_backend(backend), m_storeId(std::move(storeId)) {}

    // A row written straight into the database; returns it as stored.
    Json seed(const backend::schema::Table &table);
    // The body of a REST insert of a new row.
    Json insertBody(const backend::schema::Table &table);
    // A REST value for the column that differs from the stored one.
    Json changedValue(const backend::schema::Column &column, const Json &stored);
    // A column any rule of the table leaves alone, to change in an update.
    static const backend::schema::Column *plainColumn(const backend::schema::Table &table);
    // "a=eq.x&b=eq.y" over the table's primary key.
    static QString keyFilter(const backend::schema::Table &table, const Json &row);
    // Tables holding at most one row per store.
    static bool onePerStore(const backend::schema::Table &table);

    // The row with the same primary key as `row`, as stored now (null when gone).
    Json current(const backend::schema::Table &table, const Json &row);
    // The store's rows of the table, as stored, in rowid order.
    std::vector<Json> rowsOf(const backend::schema::Table &table);

private:
    Json sample(const backend::schema::Column &column);
    Json parentFor(const backend::schema::Table &table, const backend::schema::Column &column);

    TestBackend &m_backend;
    std::string m_storeId;
};

} // namespace orvek::test
