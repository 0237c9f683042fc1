/*
 * Carries out REST inserts, updates and deletes as SQL and reports inserted and updated rows by
 * rowid. Insert and update share one path: prepare turns the JSON into stored values and checks
 * them, checkReferences looks up the ids they name, the guard, if there is one, may refuse, and
 * only then does the statement run. Insert goes through this path once per row, so the checks of a
 * later row see the rows written before it. Table and column names are quoted into the SQL text,
 * while values are bound as parameters.
 */
#include "backend/rest/writer.h"
#include "backend/http/api_error.h"
#include "backend/rest/access.h"
#include "backend/rest/filter_sql.h"
#include "backend/rest/store_references.h"
#include "backend/schema/value_codec.h"
#include "money/money_bounds.h"
#include "money/money_json.h"
#include "names/name_rule.h"

#include <algorithm>

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

namespace writer_figures {

// The money figures of a store's set-up, held over REST to the bounds the
// screens hold them to (see money/money_bounds.h), read exactly as written.
bool saneSetUpFigure(const std::string &table, const std::string &column, const json &value)
{
    // Called only in the branches for money columns, so values of other columns are never read as
    // money. A value that cannot be read gives an empty result and is refused like one out of
    // bounds.
    const auto money = [&] { return moneyFromJson(value); };
    if ((table == "products" || table == "product_prices") && column == "price") {
        const auto price = money();
        return price && moneybounds::isSanePrice(*price);
    }
    if (table == "tax_configurations" && column == "rate") {
        const auto rate = rateFromJson(value);
        return rate && moneybounds::isSaneTaxRate(*rate);
    }
    if (table == "loyalty_earn_rules" && column == "amount_per_point") {
        const auto amount = money();
        return amount && moneybounds::isSaneAmountPerPoint(*amount);
    }
    if (table == "loyalty_earn_rules" && column == "min_amount") {
        const auto amount = money();
        return amount && moneybounds::isSaneLoyaltyMinimum(*amount);
    }
    return true;
}

} // namespace writer_figures

namespace writer_names {

// A name is matched by its comparison key: an upsert on the name meets the row
// named alike, whatever the case.
std::vector<std::string> keyedConflict(const schema::Table &table, std::vector<std::string> conflict)
{
    // The unique match is on the key column, so it takes the place of the name it is derived from.
    // If column k has keyOf "name", a conflict on name becomes a conflict on k.
    for (auto &name : conflict)
        for (const auto &column : table.columns)
            if (column.keyOf == name)
                name = column.name;
    return conflict;
}

// Each name written brings its comparison key along.
void addNameKeys(const schema::Table &table, StoredValues &values)
{
    for (const auto &column : table.columns) {
        if (column.keyOf.empty())
            continue;
        const auto named = std::find_if(values.begin(), values.end(),
                                        [&](const auto &value) { return value.first->name == column.keyOf; });
        // A write that leaves the name out must leave its key alone too.
        if (named == values.end())
            continue;
        // A name that is no string, such as null, gets a null key. The key is computed before
        // emplace_back, which may move the elements and leave named invalid.
        json key = named->second.is_string() ? json(names::comparisonKey(named->second.get<std::string>())) : json();
        values.emplace_back(&column, std::move(key));
    }
}

// A row whose name stays as it was keeps its key: rows that were twins before
// names were compared regardless of case keep their places until renamed.
std::string keptKeyUnlessRenamed(const schema::Column &key, const std::string &newName, const std::string &newKey)
{
    // In SET, the plain column names read the row as it was before the change. IS, unlike =, also
    // treats two nulls as equal, so a name that stays null keeps its key. newName and newKey are
    // pasted in as SQL, so they must be expressions such as a placeholder, never values.
    return quoteIdent(key.name) + " = CASE WHEN " + quoteIdent(key.keyOf) + " IS " + newName + " THEN "
           + quoteIdent(key.name) + " ELSE " + newKey + " END";
}

} // namespace writer_names

// The result holds the client's columns in the order sent, then the filled-in ones on insert, then
// the name keys. Callers match columns by name or pointer, not by position.
Writer::Values Writer::prepare(const schema::Table &table, const json &object, bool inserting) const
{
    if (!object.is_object())
        throw errors::invalidBody("Each row must be a JSON object");
    Values values;
    for (const auto &[key, value] : object.items()) {
        const schema::Column *column = table.column(key);
        // A hidden column gets the same error as one that does not exist.
        if (!column || column->hidden)
            throw errors::unknownColumn(table.name, key);
        json stored = schema::toStorage(*column, value);
        // Null skips the bounds, since there is no figure to check.
        if (!value.is_null() && !writer_figures::saneSetUpFigure(table.name, column->name, value))
            throw ApiError(400, "23514", "new row violates check constraint \"" + column->name + "_check\": \""
                                             + column->name + "\" is outside the range a store may set up");
        // A client may name its own store but no other. On update the column is then dropped, so a
        // patch holding nothing else leaves values empty.
        if (table.access == schema::Access::Store && column->name == table.storeColumn) {
            if (stored != json(m_caller.storeId))
                throw errors::rowLevelSecurity(table.name);
            if (!inserting)
                continue; // the row stays where it is
        }
        values.emplace_back(column, std::move(stored));
    }
    if (inserting) {
        for (const auto &column : table.columns) {
            // A column sent as null counts as sent and gets no default.
            if (object.contains(column.name))
                continue;
            if (table.access == schema::Access::Store && column.name == table.storeColumn)
                values.emplace_back(&column, m_caller.storeId);
            else if (column.defaultKind != schema::DefaultKind::None)
                values.emplace_back(&column, schema::defaultValue(column));
        }
    }
    // Runs after the defaults, so that a name filled in by default gets its key as well.
    writer_names::addNameKeys(table, values);
    return values;
}

// Checks two kinds of reference: the column's own foreign key, and ids held inside its JSON value.
// The second kind is read from sent, the client's JSON, because values already holds the stored
// form.
void Writer::checkReferences(const schema::Table &table, const json &sent, const Values &values) const
{
    std::vector<NamedId> inside;
    for (const auto &[column, value] : values) {
        if (value.is_null())
            continue;
        if (!column->idsInside.empty())
            for (NamedId named : idsAt(sent.value(column->name, json()), column->idsInside)) {
                // The column goes in front of the inner place, so an id at "x" inside column data
                // is reported as data.x.
                named.where = column->name + "." + named.where;
                inside.push_back(std::move(named));
            }
        if (!column->references)
            continue;
        const schema::Table *target = schema::findTable(column->references->table);
        // Only targets kept per store are looked up here; other references are passed over.
        if (!target || target->access != schema::Access::Store)
            continue;
        SqlFragment sql;
        sql.add("SELECT 1 FROM " + quoteIdent(target->name) + " WHERE " + quoteIdent(column->references->column) + " = ")
            .bind(value)
            .add(" AND ");
        sql.add(visibleRows(*target, m_caller, target->name));
        // A visible row settles the reference. If there is none, the id either belongs to another
        // store or does not exist at all, and the two cases get different errors below.
        if (!m_db.query(sql.sql, sql.params).empty())
            continue;
        // dump would put quotes around a string id in the message.
        const std::string id = value.is_string() ? value.get<std::string>() : value.dump();
        const NamedId named{column->name, target->name, id, column->references->column};
        if (firstOfAnotherStore(m_db, m_caller.storeId, {named}))
            throw anotherStoresRow(named);
        throw ApiError(409, "23503",
                       "insert or update on table \"" + table.name + "\" violates foreign key constraint \""
                           + table.name + "_" + column->name + "_fkey\"",
                       "Key (" + column->name + ")=(" + id + ") is not present in table \"" + target->name + "\".");
    }
    // Ids inside documents are gathered and looked up together after the loop, so a broken foreign
    // key is reported before them.
    if (const auto named = firstOfAnotherStore(m_db, m_caller.storeId, inside))
        throw anotherStoresRow(*named);
}

// Stamped columns take the server's value even when the client sent one: an existing entry is
// overwritten, a missing one added.
void Writer::stampInsert(const schema::Table &table, Values &values) const
{
    for (const auto &column : table.columns) {
        json stamp;
        switch (column.stamp) {
        case schema::InsertStamp::None:
            // Goes on to the next column, as continue acts on the loop and not on the switch.
            continue;
        case schema::InsertStamp::CallerSession:
            // A caller without a session is recorded as null, not as empty text.
            stamp = m_caller.sessionId.empty() ? json(nullptr) : json(m_caller.sessionId);
            break;
        case schema::InsertStamp::CallerMember:
            stamp = m_caller.memberId.empty() ? json(nullptr) : json(m_caller.memberId);
            break;
        case schema::InsertStamp::Now:
            stamp = schema::nowTimestamp();
            break;
        }
        // Compares addresses, which works because values points at the column objects of this same
        // table.
        const auto sent = std::find_if(values.begin(), values.end(),
                                       [&](const auto &value) { return value.first == &column; });
        if (sent != values.end())
            sent->second = std::move(stamp);
        else
            values.emplace_back(&column, std::move(stamp));
    }
}

// An upsert that meets an existing row of the caller's is an update of the
// columns the client sent; anything else is an insert.
void Writer::guardInsert(const schema::Table &table, const json &row, const Values &values,
                         const std::vector<std::string> &conflict, const InsertOptions &options) const
{
    if (options.upsert || options.ignoreDuplicates) {
        SqlFragment existing;
        existing.add("SELECT * FROM " + quoteIdent(table.name) + " WHERE ");
        bool keyed = true;
        for (const auto &name : conflict) {
            const auto it = std::find_if(values.begin(), values.end(),
                                         [&](const auto &value) { return value.first->name == name; });
            if (it == values.end() || it->second.is_null()) {
                keyed = false; // a missing or null key conflicts with nothing
                break;
            }
            // Each condition ends in AND, which the visibility condition below completes.
            existing.add(quoteIdent(name) + " = ").bind(it->second).add(" AND ");
        }
        if (keyed) {
            // A conflicting row the caller cannot see is not found here, so the guard is asked
            // about an insert; for an upsert, the WHERE of the statement then refuses the merge.
            existing.add(visibleRows(table, m_caller, table.name));
            const auto rows = m_db.query(existing.sql, existing.params);
            if (!rows.empty()) {
                if (options.ignoreDuplicates)
                    return; // the row stays as it is
                Values sent;
                // The guard is shown what the client asked for. Defaults filled in by prepare are
                // left out, or a fresh id would look like a change to the existing row.
                for (const auto &value : values)
                    if (row.contains(value.first->name) || value.first->name == table.storeColumn)
                        sent.push_back(value);
                m_guard->updating(table, rows.front(), changedColumns(rows.front(), sent));
                return;
            }
        }
    }
    m_guard->inserting(table, values);
}

std::vector<std::int64_t> Writer::insert(const schema::Table &table, const json &rows, const InsertOptions &options)
{
    checkWritable(table, m_caller);
    // A single object is handled as a list of one.
    const json list = rows.is_array() ? rows : json::array({rows});
    const std::vector<std::string> conflict = writer_names::keyedConflict(
        table, options.onConflict.empty() ? table.primaryKey : options.onConflict);
    // Checked before the loop, so a wrong conflict column is refused before any row is written.
    for (const auto &c : conflict)
        if (!table.hasColumn(c))
            throw errors::undefinedColumn(table.name, c);
    std::vector<std::int64_t> rowids;
    for (const auto &row : list) {
        Values values = prepare(table, row, true);
        checkReferences(table, row, values);
        if (m_guard)
            guardInsert(table, row, values, conflict, options);
        // Comes after the guard, which therefore sees the row without the server's stamps.
        stampInsert(table, values);
        SqlFragment sql;
        sql.add("INSERT INTO " + quoteIdent(table.name) + " (");
        for (size_t i = 0; i < values.size(); ++i)
            sql.add((i ? ", " : "") + quoteIdent(values[i].first->name));
        sql.add(") VALUES (");
        // Must follow the same order as the column list above, since placeholders are matched by
        // position.
        for (size_t i = 0; i < values.size(); ++i)
            sql.add(i ? ", " : "").bind(values[i].second);
        sql.add(")");
        if (options.upsert || options.ignoreDuplicates) {
            sql.add(" ON CONFLICT (");
            for (size_t i = 0; i < conflict.size(); ++i)
                sql.add((i ? ", " : "") + quoteIdent(conflict[i]));
            sql.add(")");
            // When both options are set, ignoring duplicates wins over merging.
            if (options.ignoreDuplicates) {
                sql.add(" DO NOTHING");
            } else {
                // Only what the client sent changes; filled-in defaults (a new
                // id, created_at) must not overwrite the existing row's.
                sql.add(" DO UPDATE SET ");
                bool first = true;
                // A merge moves the row's change time, as an update does: the
                // printer, for one, picks the newest live template.
                const auto movesChangeTime = [&](const schema::Column *column) {
                    return column->name == "updated_at" && column->type == schema::ColumnType::Timestamp;
                };
                for (const auto &[column, value] : values) {
                    if (!column->keyOf.empty()) {
                        // The key column is never in what the client sent, so whether it may
                        // change is decided by its name column.
                        if (!row.contains(column->keyOf))
                            continue;
                        // In an upsert, "excluded." means the row that was to be inserted, and the
                        // bare column name the row already there.
                        sql.add((first ? "" : ", ")
                                + writer_names::keptKeyUnlessRenamed(*column, "excluded." + quoteIdent(column->keyOf),
                                                                     "excluded." + quoteIdent(column->name)));
                        first = false;
                        continue;
                    }
                    if (!row.contains(column->name) && column->name != table.storeColumn && !movesChangeTime(column))
                        continue;
                    sql.add((first ? "" : ", ") + quoteIdent(column->name) + " = excluded." + quoteIdent(column->name));
                    first = false;
                }
                // The existing row must be the caller's own.
                sql.add(" WHERE ").add(visibleRows(table, m_caller, table.name));
            }
        }
        // SQLite returns no row both for DO NOTHING on a conflict and for a DO UPDATE whose WHERE
        // is false.
        sql.add(" RETURNING rowid");
        const auto written = m_db.query(sql.sql, sql.params);
        // For a merge, an empty result means the conflicting row is not one the caller may see.
        // With ignoreDuplicates it is a normal skip, so the returned list can be shorter than the
        // input.
        if (written.empty() && options.upsert && !options.ignoreDuplicates)
            throw errors::rowLevelSecurity(table.name);
        for (const auto &w : written)
            rowids.push_back(w.begin().value().get<std::int64_t>());
    }
    return rowids;
}

std::vector<std::int64_t> Writer::update(const schema::Table &table, const json &patch, const FilterNode &where)
{
    checkWritable(table, m_caller);
    if (!patch.is_object())
        throw errors::invalidBody("The update body must be a JSON object");
    Values values = prepare(table, patch, false);
    checkReferences(table, patch, values);
    // Every matching row is shown to the guard before the UPDATE runs, so a refusal leaves them
    // all unchanged. The conditions must stay the same as those of the statement below, or the
    // guard would judge other rows than the ones written.
    if (m_guard) {
        SqlFragment matching;
        matching.add("SELECT * FROM " + quoteIdent(table.name) + " WHERE ");
        matching.add(visibleRows(table, m_caller, table.name)).add(" AND ");
        FilterSql(table, table.name).where(where, matching);
        for (const auto &before : m_db.query(matching.sql, matching.params))
            m_guard->updating(table, before, changedColumns(before, values));
    }
    // Rows keep their own change time, as the hosted tables' triggers do.
    const schema::Column *updatedAt = table.column("updated_at");
    // Added after the guard has run, so the automatic time is not reported to it as a change.
    // Empty values stay empty, otherwise a patch without effect would still move the time.
    if (!values.empty() && updatedAt && updatedAt->type == schema::ColumnType::Timestamp && !patch.contains("updated_at"))
        values.emplace_back(updatedAt, schema::nowTimestamp());
    SqlFragment sql;
    // Happens for an empty patch and for one that names only the caller's own store.
    if (values.empty()) {
        // Nothing to change: answer with the rows the filters match.
        sql.add("SELECT rowid FROM " + quoteIdent(table.name) + " WHERE ");
    } else {
        sql.add("UPDATE " + quoteIdent(table.name) + " SET ");
        for (size_t i = 0; i < values.size(); ++i) {
            const schema::Column &column = *values[i].first;
            if (column.keyOf.empty()) {
                sql.add((i ? ", " : "") + quoteIdent(column.name) + " = ").bind(values[i].second);
                continue;
            }
            // addNameKeys adds a key only beside its name, so the name is found here.
            const auto named = std::find_if(values.begin(), values.end(),
                                            [&](const auto &value) { return value.first->name == column.keyOf; });
            // The expression holds two placeholders, and their values are pushed in the order they
            // appear: first the new name that is compared, then the new key.
            sql.add(i ? ", " : "").add(writer_names::keptKeyUnlessRenamed(column, "?", "?"));
            sql.params.push_back(named->second);
            sql.params.push_back(values[i].second);
        }
        sql.add(" WHERE ");
    }
    sql.add(visibleRows(table, m_caller, table.name)).add(" AND ");
    FilterSql(table, table.name).where(where, sql);
    // The SELECT form yields rowids by itself; with this the UPDATE does too, so one loop reads
    // both.
    if (!values.empty())
        sql.add(" RETURNING rowid");
    std::vector<std::int64_t> rowids;
    for (const auto &row : m_db.query(sql.sql, sql.params))
        rowids.push_back(row.begin().value().get<std::int64_t>());
    return rowids;
}

// Deletes exactly the rowids given and adds no visibility condition, so they must come from a
// query that already applied one. A rowid whose row is gone deletes nothing.
void Writer::removeRowids(const schema::Table &table, const std::vector<std::int64_t> &rowids)
{
    checkWritable(table, m_caller);
    // All rows pass the guard before the first one is deleted, so a refusal keeps the whole set.
    if (m_guard && m_guard->inspectsDeletes(table)) {
        for (auto id : rowids)
            for (const auto &before : m_db.query("SELECT * FROM " + quoteIdent(table.name) + " WHERE rowid = ?", {id}))
                m_guard->deleting(table, before);
    }
    db::Statement statement = m_db.prepare("DELETE FROM " + quoteIdent(table.name) + " WHERE rowid = ?");
    for (auto id : rowids) {
        // A statement that has been stepped must be reset before SQLite accepts a new binding.
        statement.reset();
        statement.bind(1, id);
        statement.step();
    }
}

} // namespace orvek::backend::rest
