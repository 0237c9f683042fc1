#include "backend/rpc/purge_transactions.h"

#include "backend/http/api_error.h"
#include "backend/db/database.h"
#include "backend/db/scoped_pragma.h"
#include "backend/db/table_rebuild.h"
#include "backend/rpc/store_clock.h"
#include "backend/schema/cash_tallies.h"
#include "backend/schema/report_tallies.h"

#include <QRegularExpression>

#include <optional>

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

// A purge bound as stored ("…+00:00"); a date without a zone is read on the store's clock.
std::string purgeBound(const Json &value, const char *key, const StoreClock &clock)
{
    if (!value.is_string())
        throw errors::badRequest(std::string(key) + " must be an ISO 8601 date");
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d{2}:?\\d{2})$"));
    QDateTime instant;
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            instant = QDateTime(day, QTime(0, 0), clock.zone());
    } else if (zoned.match(text).hasMatch()) {
        instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    } else {
        const QDateTime wall = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (wall.isValid())
            instant = QDateTime(wall.date(), wall.time(), clock.zone());
    }
    if (!instant.isValid())
        throw errors::badRequest(std::string(key) + " is not a date: " + value.get<std::string>());
    return StoreClock::storedText(instant);
}

struct PurgeRange
{
    std::string from; // empty: no lower bound
    std::string to;   // empty: no upper bound
};

PurgeRange purgeRange(const Json &body, const StoreClock &clock)
{
    const Json months = body.value("p_keep_months", Json());
    const Json from = body.value("p_from", Json());
    const Json to = body.value("p_to", Json());
    PurgeRange range;
    if (!months.is_null()) {
        if (!from.is_null() || !to.is_null())
            throw errors::badRequest("p_keep_months cannot be combined with p_from or p_to");
        if (!months.is_number_integer() || months.get<std::int64_t>() < 1 || months.get<std::int64_t>() > 120)
            throw errors::badRequest("p_keep_months must be a whole number from 1 to 120");
        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(clock.zone()).date();
        range.to = clock.dayStart(today.addMonths(-static_cast<int>(months.get<std::int64_t>())));
        return range;
    }
    if (!from.is_null())
        range.from = purgeBound(from, "p_from", clock);
    if (!to.is_null())
        range.to = purgeBound(to, "p_to", clock);
    if (!range.from.empty() && !range.to.empty() && range.from >= range.to)
        throw errors::badRequest("p_from must be before p_to");
    return range;
}

// The deletes of a purge reach nearly every page of the bills, their lines and
// payments and their indexes; with the connection's usual page cache they read
// the same pages from the file again and again. The cache is made larger for the
// purge and set back after it, whether it commits or throws.
constexpr std::int64_t kPurgeCacheKiB = 64 * 1024;

std::int64_t pageCacheKiB(db::Database &db)
{
    const std::int64_t pages = std::stoll(db::ScopedPragma::valueOf(db, "cache_size"));
    return pages < 0 ? -pages : pages * std::stoll(db::ScopedPragma::valueOf(db, "page_size")) / 1024;
}

// How much of the file a purge reads mapped: more than a shop's bills take.
constexpr std::int64_t kMappedBytes = std::int64_t(1) << 30;

// What a purge took out of each table.
struct PurgedRows
{
    std::int64_t bills = 0, lines = 0, payments = 0, requests = 0;
};

std::int64_t rowsOf(db::Database &db, const std::string &table)
{
    return db.query("SELECT COUNT(*) AS n FROM " + table).front()["n"].get<std::int64_t>();
}

// Each row is taken out of its table and every index it is in: nearly every
// page of the tables and their indexes is rewritten. Tables without rowids keyed
// by the ids made the file larger and the purge no faster; the foreign keys,
// secure deletion and a larger cache each made no difference worth having.
PurgedRows deleteRowByRow(db::Database &db, const std::string &storeId)
{
    db.exec("CREATE UNIQUE INDEX temp.purged_bills_by_id ON purged_bills (id)");
    const auto removed = [&](const std::string &table, const std::string &billColumn) {
        db.query("DELETE FROM " + table + " WHERE store_id = ? AND " + billColumn
                     + " IN (SELECT id FROM temp.purged_bills)",
                 {storeId});
        return std::int64_t(db.changes());
    };
    PurgedRows rows;
    rows.lines = removed("bill_line_items", "bill_id");
    rows.payments = removed("payments", "bill_id");
    rows.requests = removed("bill_requests", "bill_id");
    rows.bills = removed("bills", "id");
    return rows;
}

// The bills and their rows that stay are copied into the tables made afresh
// (db/table_rebuild.h): the time goes by the rows kept, not by those purged.
PurgedRows rebuildWithoutPurged(db::Database &db, const std::string &storeId, std::int64_t billsPurged,
                                std::int64_t billsKept)
{
    // Each line and payment names its bill (a foreign key): those of the bills
    // kept stay, looked up by bill rather than read through. A stored answer
    // goes with its bill too (as a hard delete takes it); answers of no bill and
    // other stores' stay.
    const std::string ofBillsKept = "bill_id IN (SELECT id FROM main.bills)";
    const std::vector<db::KeptRows> kept{
        {"bills", billsKept > 0 ? "id NOT IN (SELECT id FROM temp.purged_bills)" : "", {}},
        {"bill_line_items", ofBillsKept, {}},
        {"payments", ofBillsKept, {}},
        {"bill_requests", "bill_id IS NULL OR " + ofBillsKept + " OR store_id < ?1 OR store_id > ?1", {storeId}},
    };
    std::vector<std::int64_t> before{billsPurged + billsKept};
    for (size_t i = 1; i < kept.size(); ++i)
        before.push_back(rowsOf(db, "main." + kept[i].table));
    const std::vector<std::int64_t> after = db::rebuildKeeping(db, kept);
    return PurgedRows{before[0] - after[0], before[1] - after[1], before[2] - after[2], before[3] - after[3]};
}

} // namespace

CallResult purgeTransactions(CallContext &context)
{
    const std::string &storeId = context.ownStore();
    const Json dryRun = context.body.value("p_dry_run", Json(false));
    if (!dryRun.is_boolean())
        throw errors::badRequest("p_dry_run must be true or false");
    const PurgeRange range = purgeRange(context.body, StoreClock::ofStore(context.db, storeId));

    std::string inRange = "store_id = ?";
    std::vector<Json> bounds{storeId};
    if (!range.from.empty()) {
        inRange += " AND created_at >= ?";
        bounds.push_back(range.from);
    }
    if (!range.to.empty()) {
        inRange += " AND created_at < ?";
        bounds.push_back(range.to);
    }
    const std::string openSequence = "sequence_id IN (SELECT id FROM cash_sequences WHERE store_id = ? AND closed_at IS NULL)";
    const std::string purged = inRange + " AND NOT COALESCE(" + openSequence + ", 0)";
    std::vector<Json> purgedArgs = bounds;
    purgedArgs.push_back(storeId);

    const auto counted = [&](const std::string &sql, std::vector<Json> args) {
        return context.db.query(sql, args).front()["n"].get<std::int64_t>();
    };
    const std::string billIds = "SELECT id FROM bills WHERE " + purged;
    std::vector<Json> childArgs{storeId};
    childArgs.insert(childArgs.end(), purgedArgs.begin(), purgedArgs.end());
    std::vector<Json> keptArgs = bounds;
    keptArgs.push_back(storeId);
    const std::int64_t kept = counted("SELECT COUNT(*) AS n FROM bills WHERE " + inRange + " AND " + openSequence, keptArgs);
    std::int64_t bills = 0, lines = 0, payments = 0, requests = 0;
    // A purge reads every page of the bills' tables, some more than once: mapped,
    // a page is read without a copy each time.
    const db::ScopedPragma mapped(context.db, "mmap_size", std::to_string(kMappedBytes));
    if (dryRun.get<bool>()) {
        bills = counted("SELECT COUNT(*) AS n FROM bills WHERE " + purged, purgedArgs);
        lines = counted("SELECT COUNT(*) AS n FROM bill_line_items WHERE store_id = ? AND bill_id IN (" + billIds + ")",
                        childArgs);
        payments =
            counted("SELECT COUNT(*) AS n FROM payments WHERE store_id = ? AND bill_id IN (" + billIds + ")", childArgs);
        requests = counted("SELECT COUNT(*) AS n FROM bill_requests WHERE store_id = ? AND bill_id IN (" + billIds + ")",
                           childArgs);
    } else {
        // The bills to purge are found once, with their sequences; the deletes
        // below look their rows up by these ids instead of running the purge's
        // conditions over the bills for each table again. The rows each delete
        // removed are what a count beforehand would give. The cash tallies of the
        // sequences touched and the report tallies of the days touched are counted
        // once at the end.
        context.db.exec("DROP TABLE IF EXISTS temp.purged_bills");
        // Kept in the order found: the deletes row by row look ids up in it and
        // index it first; remaking the tables needs no index of it.
        context.db.exec("CREATE TEMP TABLE purged_bills (id TEXT NOT NULL, sequence_id TEXT)");
        context.db.query("INSERT INTO temp.purged_bills SELECT id, sequence_id FROM bills WHERE " + purged, purgedArgs);
        const auto touched = context.db.query("SELECT json_group_array(sequence_id) AS ids FROM (SELECT DISTINCT "
                                              "sequence_id FROM temp.purged_bills WHERE sequence_id IS NOT NULL)");
        // The report tallies' days the range reaches, read from the tallies themselves
        // rather than from every bill purged.
        std::string daysInRange = "store_id = ?";
        std::vector<Json> dayArgs{storeId};
        if (!range.from.empty()) {
            daysInRange += " AND (day = '' OR day >= ?)";
            dayArgs.push_back(range.from.substr(0, 10));
        }
        if (!range.to.empty()) {
            daysInRange += " AND day <= ?";
            dayArgs.push_back(range.to.substr(0, 10));
        }
        const auto days = context.db.query(
            "SELECT json_group_array(day) AS days FROM report_bill_tallies WHERE " + daysInRange, dayArgs);
        schema::pauseCashTallies(context.db);
        schema::pauseReportTallies(context.db);
        std::optional<db::ScopedPragma> largerCache;
        if (pageCacheKiB(context.db) < kPurgeCacheKiB)
            largerCache.emplace(context.db, "cache_size", std::to_string(-kPurgeCacheKiB));
        // Taking a row out costs about what copying one back does: a purge of most
        // of the bills keeps the rest rather than take the purged out.
        const std::int64_t toPurge = rowsOf(context.db, "temp.purged_bills");
        const std::int64_t billsKept = rowsOf(context.db, "main.bills") - toPurge;
        const PurgedRows purgedRows = toPurge > 0 && toPurge >= billsKept
                                          ? rebuildWithoutPurged(context.db, storeId, toPurge, billsKept)
                                          : deleteRowByRow(context.db, storeId);
        lines = purgedRows.lines;
        payments = purgedRows.payments;
        requests = purgedRows.requests;
        bills = purgedRows.bills;
        context.db.exec("DROP TABLE temp.purged_bills");
        schema::recountCashTallies(context.db, touched.front()["ids"].get<std::string>());
        schema::recountReportTallies(context.db, storeId, days.front()["days"].get<std::string>());
    }
    // A purge that deleted nothing answers null; a dry run always answers, so the
    // screen can say before asking what would go, what stays and why.
    if (bills == 0 && !dryRun.get<bool>())
        return CallResult::ok(Json());

    const auto bound = [](const std::string &instant) { return instant.empty() ? Json() : Json(instant); };
    return CallResult::ok(Json{{"dry_run", dryRun.get<bool>()},
                               {"bills", bills},
                               {"bill_line_items", lines},
                               {"payments", payments},
                               {"requests", requests},
                               {"kept_open_sequence", kept},
                               {"from", bound(range.from)},
                               {"to", bound(range.to)}});
}

} // namespace orvek::backend::rpc
