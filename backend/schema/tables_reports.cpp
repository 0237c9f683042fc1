#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// The report templates every store may run; "key" names the aggregation that
// "report_aggregate_generic" performs for it.
std::vector<Table> reportTables()
{
    Table templates{.name = "report_templates",
                    .columns = {uuidKey(), text("key").required(), text("name"), text("base_source"),
                                json("default_config"), createdAt()},
                    .uniques = {{"report_templates_key_key", {"key"}}},
                    .access = Access::Catalogue};

    return {templates};
}

} // namespace orvek::backend::schema
