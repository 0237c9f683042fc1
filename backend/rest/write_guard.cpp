/*
 * Finds the columns whose value a write would really change, by comparing each written value with
 * the one in the stored row and keeping both stored forms of those that differ.
 */
#include "backend/rest/write_guard.h"

#include "backend/schema/value_codec.h"

namespace orvek::backend::rest {

namespace write_guard_detail {

// JSON columns compare as documents, so key order and spacing change nothing.
bool sameStoredValue(const schema::Column &column, const nlohmann::ordered_json &a, const nlohmann::ordered_json &b)
{
    // Two raw forms that read back as the same value count as equal.
    const nlohmann::ordered_json left = schema::fromStorage(column, a);
    const nlohmann::ordered_json right = schema::fromStorage(column, b);
    if (column.type == schema::ColumnType::Json)
        return nlohmann::json::parse(left.dump()) == nlohmann::json::parse(right.dump());
    return left == right;
}

} // namespace write_guard_detail

std::vector<ColumnChange> changedColumns(const nlohmann::ordered_json &before, const StoredValues &values)
{
    std::vector<ColumnChange> changes;
    for (const auto &[column, value] : values) {
        const auto it = before.find(column->name);
        // A column the row lacks is treated as null, so writing null to it is no change.
        const nlohmann::ordered_json old = it == before.end() ? nlohmann::ordered_json() : *it;
        if (!write_guard_detail::sameStoredValue(*column, old, value))
            changes.push_back({column, old, value});
    }
    return changes;
}

} // namespace orvek::backend::rest
