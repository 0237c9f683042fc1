/*
 * Finds ids inside a JSON document that name rows kept by another store. Each reference's path is
 * split into steps and walked through the document, giving every id met together with the place
 * where it stood. The ids are then grouped by table and column, looked up in batches, and checked
 * again in their first order, so the refusal points at the earliest offender. Paths that are
 * missing or have another shape than expected yield no ids.
 */
#include "backend/rest/store_references.h"

#include "backend/rest/sql_fragment.h"
#include "json/ordered_json.h"

#include <QString>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace orvek::backend::rest {

namespace {

using Json = nlohmann::ordered_json;

// Ids asked of one table in one statement: far below SQLite's limit of bound
// parameters, yet a held order of hundreds of lines costs a handful of reads.
constexpr std::size_t kIdsPerLookup = 200;

// The steps of a path: "items[].metadata.tax_id" is items, [], metadata, tax_id.
std::vector<std::string> referenceSteps(const std::string &path)
{
    std::vector<std::string> steps;
    std::string step;
    const auto flush = [&] {
        if (!step.empty())
            steps.push_back(std::exchange(step, {}));
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '.') {
            flush();
        } else if (path.compare(i, 2, "[]") == 0) {
            // The name before the brackets has to be stored first, so that "items[]" becomes
            // items, then []. The dot after the brackets then finds an empty step and adds
            // nothing.
            flush();
            steps.push_back("[]");
            ++i;
        } else {
            step += path[i];
        }
    }
    flush();
    return steps;
}

// Walks one step per call and branches at each array element. For items[].product_id and a
// document with two items, `where` grows from "" to "items", then "items[0]" and
// "items[0].product_id", and the same for 1. Values that are not text, and empty texts, are
// dropped at the end of the path.
void collectReferencedIds(const Json &node, const std::vector<std::string> &steps, std::size_t at,
                          const std::string &where, const std::string &table, std::vector<NamedId> &out)
{
    if (at == steps.size()) {
        if (node.is_string() && !node.get_ref<const std::string &>().empty())
            out.push_back({where, table, node.get<std::string>()});
        return;
    }
    const std::string &step = steps[at];
    if (step == "[]") {
        if (node.is_array())
            for (std::size_t i = 0; i < node.size(); ++i)
                collectReferencedIds(node[i], steps, at + 1, where + "[" + std::to_string(i) + "]", table, out);
        return;
    }
    if (!node.is_object())
        return;
    const auto found = node.find(step);
    if (found != node.end())
        collectReferencedIds(*found, steps, at + 1, where.empty() ? step : where + "." + step, table, out);
}

// Ids are kept as their lower-case text (a uuid column stores them so): an id
// sent in capitals names the same row.
std::string storedIdText(const std::string &id)
{
    return QString::fromStdString(id).toLower().toStdString();
}

// Which of the ids name a row of the table kept by another store.
std::set<std::string> idsOfOtherStores(db::Database &db, const schema::Table &table, const std::string &column,
                                       const std::vector<std::string> &ids, const std::string &storeId)
{
    std::set<std::string> found;
    // 450 ids make three statements, of 200, 200 and 50; an empty list makes none. The ids must
    // already be in their stored lower-case form, as they are compared as given.
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerLookup) {
        SqlFragment sql;
        sql.add("SELECT " + quoteIdent(column) + " AS id FROM " + quoteIdent(table.name) + " WHERE "
                + quoteIdent(column) + " IN (");
        for (std::size_t i = from; i < std::min(ids.size(), from + kIdsPerLookup); ++i)
            sql.add(i == from ? "" : ", ").bind(ids[i]);
        // IS NOT, unlike <>, is also true when the store column is null, so a row without a store
        // counts as not this store's.
        sql.add(") AND " + quoteIdent(table.storeColumn) + " IS NOT ").bind(storeId);
        for (const Json &row : db.query(sql.sql, sql.params))
            if (row["id"].is_string())
                found.insert(row["id"].get<std::string>());
    }
    return found;
}

} // namespace

// The result follows the order of the references, and within one reference the order of the
// document. An id may appear several times, each with its own place.
std::vector<NamedId> idsAt(const Json &document, const std::vector<schema::JsonReference> &references)
{
    std::vector<NamedId> ids;
    for (const auto &reference : references)
        collectReferencedIds(document, referenceSteps(reference.path), 0, {}, reference.table, ids);
    return ids;
}

std::optional<NamedId> firstOfAnotherStore(db::Database &db, const std::string &storeId,
                                           const std::vector<NamedId> &ids)
{
    // One lookup per table and column, of the distinct ids it is named by.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> asked;
    for (const NamedId &named : ids) {
        const schema::Table *table = schema::findTable(named.table);
        if (!table || table->access != schema::Access::Store)
            continue; // catalogues are every store's
        auto &list = asked[{named.table, named.column}];
        const std::string id = storedIdText(named.id);
        if (std::find(list.begin(), list.end(), id) == list.end())
            list.push_back(id);
    }
    std::map<std::pair<std::string, std::string>, std::set<std::string>> foreign;
    // The table is sure to be found here, since keys were made only from tables that the loop
    // above had looked up.
    for (const auto &[key, list] : asked)
        foreign[key] = idsOfOtherStores(db, *schema::findTable(key.first), key.second, list, storeId);
    // Going back over the original list, not the lookup results, restores the caller's order and
    // the exact place of each duplicate. The id is lowered again to match the text read from the
    // table.
    for (const NamedId &named : ids) {
        const auto found = foreign.find({named.table, named.column});
        if (found != foreign.end() && found->second.count(storedIdText(named.id)))
            return named;
    }
    return std::nullopt;
}

std::string anotherStoresRowReason(const NamedId &named)
{
    return named.where + " names a row of \"" + named.table + "\" that is not this store's";
}

ApiError anotherStoresRow(const NamedId &named)
{
    return ApiError(400, "23503", kAnotherStoresRow, anotherStoresRowReason(named));
}

// Returns quietly when no id belongs to another store, so a caller should run it before writing
// the document.
void refuseAnotherStoresRows(db::Database &db, const std::string &storeId, const Json &document,
                             const std::vector<schema::JsonReference> &references)
{
    if (const auto named = firstOfAnotherStore(db, storeId, idsAt(document, references)))
        throw anotherStoresRow(*named);
}

} // namespace orvek::backend::rest
