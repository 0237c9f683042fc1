#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// Tax rates of a store; read by the sales order engine and the catalogue too.
std::vector<Table> taxTables()
{
    Table taxes{.name = "tax_configurations",
                .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), text("name").required().naming(names::NameKind::Tax), numeric("rate").defaults(0).atLeast(0),
                            boolean("is_default").defaults(false), createdAt(), nameKeyOf("name")},
                .uniques = {{"tax_configurations_store_id_name_key", {"store_id", "name_key"}}},
                .indexes = {{"store_id"}},
                .rights = rights::managedBy("tax.settings")};
    return {taxes};
}

} // namespace orvek::backend::schema
