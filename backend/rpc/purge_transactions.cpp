#include "backend/rpc/purge_transactions.h"

#include "backend/http/api_error.h"
#include "backend/db/database.h"
#include "backend/rpc/store_clock.h"
#include "backend/schema/cash_tallies.h"
#include "backend/schema/report_tallies.h"

#include <QRegularExpression>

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
class LargerPageCache
{
public:
    explicit LargerPageCache(db::Database &db)
        : m_db(db)
        , m_cacheSize(pragmaValue("cache_size"))
    {
        const std::int64_t cacheKiB = m_cacheSize < 0 ? -m_cacheSize : m_cacheSize * pragmaValue("page_size") / 1024;
        if (cacheKiB < kPurgeCacheKiB)
            m_db.exec("PRAGMA cache_size = " + std::to_string(-kPurgeCacheKiB));
    }
    ~LargerPageCache()
    {
        try {
            m_db.exec("PRAGMA cache_size = " + std::to_string(m_cacheSize));
        } catch (...) {
            // Only the connection's memory is at stake; the purge's outcome stands.
        }
    }
    LargerPageCache(const LargerPageCache &) = delete;
    LargerPageCache &operator=(const LargerPageCache &) = delete;

private:
    std::int64_t pragmaValue(const char *name)
    {
        return m_db.query(std::string("PRAGMA ") + name).front().begin().value().get<std::int64_t>();
    }

    static constexpr std::int64_t kPurgeCacheKiB = 64 * 1024;
    db::Database &m_db;
    std::int64_t m_cacheSize;
};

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
        context.db.exec("CREATE TEMP TABLE purged_bills (id TEXT PRIMARY KEY, sequence_id TEXT) WITHOUT ROWID");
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
        const LargerPageCache cache(context.db);
        // Nearly all of what follows is SQLite taking each row out of its table and
        // every index it is in, which rewrites every page of the three tables and
        // their indexes. Tables without rowids keyed by the ids made the file larger
        // and the purge no faster; the foreign keys, secure deletion and a cache
        // larger than this one each made no difference worth having.
        const auto removed = [&](const std::string &table, const std::string &billColumn) {
            context.db.query("DELETE FROM " + table + " WHERE store_id = ? AND " + billColumn
                                 + " IN (SELECT id FROM temp.purged_bills)",
                             {storeId});
            return context.db.changes();
        };
        lines = removed("bill_line_items", "bill_id");
        payments = removed("payments", "bill_id");
        requests = removed("bill_requests", "bill_id");
        bills = removed("bills", "id");
        context.db.exec("DROP TABLE temp.purged_bills");
        schema::recountCashTallies(context.db, touched.front()["ids"].get<std::string>());
        schema::recountReportTallies(context.db, storeId, days.front()["days"].get<std::string>());
    }
    if (bills == 0)
        return CallResult::ok(Json());

    return CallResult::ok(Json{{"dry_run", dryRun.get<bool>()},
                               {"bills", bills},
                               {"bill_line_items", lines},
                               {"payments", payments},
                               {"requests", requests},
                               {"kept_open_sequence", kept}});
}

} // namespace orvek::backend::rpc
