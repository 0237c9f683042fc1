#pragma once

#include "backend/db/database.h"
#include "backend/http/api_error.h"
#include "backend/schema/schema.h"
#include "json/ordered_json_fwd.h"

#include <optional>
#include <string>
#include <vector>

// Ids of a store's rows that a write names: a column's foreign key, an id inside
// a JSON column or a request's body. Whatever the caller sends, none of them may
// name a row another store keeps: the till once billed a store's sale under
// another store's product and tax.
namespace orvek::backend::rest {

// One id met at a reference's path, and where it was met ("items[2].product_id").
struct NamedId
{
    std::string where;
    std::string table;
    std::string id;
    std::string column = "id"; // of `table`, that the id names
};

// Every id at the references' paths that is a non-empty text (an empty text
// names nothing: the till writes "" for a line without a tax or portion).
std::vector<NamedId> idsAt(const nlohmann::ordered_json &document,
                           const std::vector<schema::JsonReference> &references);

// The first of the ids that names a row of its table kept by a store other than
// `storeId`; none when each is the store's own or names no row at all (a row
// deleted since is no other store's).
std::optional<NamedId> firstOfAnotherStore(db::Database &db, const std::string &storeId,
                                           const std::vector<NamedId> &ids);

// The code of a refusal for such an id, and what it says: where the id was met.
inline constexpr const char *kAnotherStoresRow = "reference_to_another_store";
std::string anotherStoresRowReason(const NamedId &named);
// 400 kAnotherStoresRow, the reason as its details.
ApiError anotherStoresRow(const NamedId &named);

// Refuses (anotherStoresRow) a document whose references name another store's row.
void refuseAnotherStoresRows(db::Database &db, const std::string &storeId, const nlohmann::ordered_json &document,
                             const std::vector<schema::JsonReference> &references);

} // namespace orvek::backend::rest
