/*
 * Turns one embed of a select list into the columns that join it to its parent, by matching
 * foreign keys in both directions. A private target is passed over, so its name can then resolve
 * only as a key column of the parent. One match is the answer; none is a 400 and several a 300.
 */
#include "backend/rest/relationship.h"
#include "backend/http/api_error.h"
#include "backend/rest/access.h"

namespace orvek::backend::rest {

Relationship resolveRelationship(const schema::Table &parent, const SelectItem &embed)
{
    std::vector<Relationship> found;
    const schema::Table *target = schema::findTable(embed.relation);
    if (target && target->access != schema::Access::Private) {
        for (const auto &c : parent.columns)
            if (c.references && c.references->table == target->name && (embed.hint.empty() || embed.hint == c.name))
                found.push_back({target, false, c.name, c.references->column});
        // The key now sits in the target, so the two column names swap sides. A table that refers
        // to itself matches in both loops.
        for (const auto &c : target->columns)
            if (c.references && c.references->table == parent.name && (embed.hint.empty() || embed.hint == c.name))
                found.push_back({target, true, c.references->column, c.name});
    } else if (const schema::Column *c = parent.column(embed.relation); c && c->references) {
        // Embedding through the foreign-key column's own name: customer_id(*).
        const schema::Table &referenced = exposedTable(c->references->table);
        found.push_back({&referenced, false, c->name, c->references->column});
    }
    if (found.empty())
        throw ApiError(400, "PGRST200", "Could not find a relationship between '" + parent.name + "' and '"
                                            + embed.relation + "' in the schema cache");
    // With two keys from orders to customers, the message suggests the first one's column; sent
    // back as the hint, it leaves one match.
    if (found.size() > 1)
        throw ApiError(300, "PGRST201", "Could not embed because more than one relationship was found for '"
                                            + parent.name + "' and '" + embed.relation + "'",
                       nullptr, "Try changing '" + embed.relation + "' to one of the foreign key columns, e.g. '"
                                    + embed.relation + "!" + (found[0].toMany ? found[0].childColumn : found[0].parentColumn) + "'");
    return found.front();
}

} // namespace orvek::backend::rest
