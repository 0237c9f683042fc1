#pragma once

#include "backend/rest/query.h"
#include "backend/schema/schema.h"

namespace orvek::backend::rest {

// How an embedded relation hangs off its parent, found from the schema's
// foreign keys: many-to-one (the parent holds the key) or one-to-many.
struct Relationship
{
    const schema::Table *target = nullptr;
    bool toMany = false;
    std::string parentColumn; // value taken from the parent row
    std::string childColumn;  // matched in the target rows
};

Relationship resolveRelationship(const schema::Table &parent, const SelectItem &embed);

} // namespace orvek::backend::rest
