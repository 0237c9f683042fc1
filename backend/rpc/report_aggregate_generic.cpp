#include "backend/rpc/report_aggregate_generic.h"

#include "backend/http/api_error.h"
#include "backend/rest/json_text.h"
#include "backend/rpc/store_clock.h"
#include "backend/schema/report_tallies.h"
#include "money/money.h"
#include "money/order_arithmetic.h"

#include "backend/db/database.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <map>
#include <optional>

namespace orvek::backend::rpc {

namespace report_aggregate {

using Json = nlohmann::ordered_json;
using rest::SqlFragment;

// The stored instants a report covers: [lower, upper), and the span over which
// the store's UTC offsets are written out for grouping by local time.
struct Range
{
    std::string lower;
    std::string upper;
    QDateTime offsetsFrom;
    QDateTime offsetsUntil;
};

std::optional<QDate> dateParameter(const Json &body, const char *name)
{
    const auto it = body.find(name);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    const QDate day = it->is_string() && text.size() == 10
                          ? QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"))
                          : QDate();
    if (!day.isValid())
        throw ApiError(400, "22007", "invalid input syntax for type date: \"" + text + "\"");
    return day;
}

Range rangeOf(const Json &body, const StoreClock &clock)
{
    const auto from = dateParameter(body, "p_date_from");
    const auto to = dateParameter(body, "p_date_to");
    if (from && to && *from > *to)
        throw ApiError(400, "22023", "p_date_from must not be after p_date_to");
    Range range;
    if (from) {
        range.lower = clock.dayStart(*from);
        range.offsetsFrom = QDateTime(*from, QTime(0, 0), clock.zone());
    } else {
        range.lower = "0000-01-01T00:00:00.000+00:00";
        range.offsetsFrom = QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc());
    }
    if (to) {
        range.upper = clock.dayStart(to->addDays(1));
        range.offsetsUntil = QDateTime(to->addDays(1), QTime(0, 0), clock.zone());
    } else {
        range.upper = "9999-12-31T23:59:59.999+00:00";
        range.offsetsUntil = QDateTime::currentDateTimeUtc().addYears(2);
    }
    return range;
}

constexpr const char *kIsRefund = "transaction_type = 'refund' COLLATE NOCASE";

// The rows of the product and category reports that are no product: the sales'
// bill discounts (with any rounding of their totals) and the refunds.
constexpr const char *kBillDiscountRow = "Bill discounts and rounding";
constexpr const char *kRefundsRow = "Refunds";
constexpr const char *kUncategorisedRow = "Uncategorised";
// What such a row is, whatever the language its reader shows it in.
constexpr const char *kRowKind = "row_kind";

// A refund's amounts count against the takings, whatever sign they were stored
// with. In whole cents as the bill reads them (db/money_cents.h).
std::string signedCents(const std::string &amount, const std::string &isRefund)
{
    return schema::reportCentsSql(amount, isRefund);
}

std::string signedQuantity(const std::string &quantity, const std::string &isRefund)
{
    return "(CASE WHEN " + isRefund + " THEN -ABS(CAST(" + quantity + " AS REAL)) ELSE CAST(" + quantity
           + " AS REAL) END)";
}

// "b": the store's bills of the range that are not deleted, with their signed
// amounts in cents, their UTC offset and their local time in seconds since the
// epoch (so days and hours are integer arithmetic, not date parsing).
// With `pageIds` (a query of bill ids as "page_id"), only those bills of the range,
// looked up one by one.
SqlFragment billsOfRange(const std::string &storeId, const Range &range, const StoreClock &clock,
                         const SqlFragment &pageIds = {})
{
    SqlFragment sql;
    sql.add("WITH r AS (SELECT id, created_at, metadata, invoice_number, customer_name, transaction_type, is_deleted, "
            "grand_total, total_tax, ")
        .add(std::string("COALESCE(") + kIsRefund + ", 0) AS is_refund, ")
        .add(clock.offsetSecondsOf("created_at", range.offsetsFrom, range.offsetsUntil))
        .add(" AS offset_s, " + signedCents("grand_total", kIsRefund) + " AS total_c, "
             + signedCents("total_tax", kIsRefund) + " AS tax_c FROM ");
    if (!pageIds.sql.empty())
        sql.add("(").add(pageIds).add(") AS p CROSS JOIN bills ON bills.id = p.page_id");
    else
        sql.add("bills");
    sql.add(" WHERE store_id = ")
        .bind(storeId)
        .add(" AND created_at >= ")
        .bind(range.lower)
        .add(" AND created_at < ")
        .bind(range.upper)
        .add(" AND COALESCE(is_deleted, 0) = 0), b AS (SELECT *, unixepoch(substr(created_at, 1, 19)) + offset_s AS local_s FROM r) ");
    return sql;
}

// A local time in seconds since the epoch as "yyyy-MM-ddTHH:mm:ss".
std::string localClockText(std::int64_t localSeconds)
{
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(localSeconds, QTimeZone::utc());
    return wall.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

// The same text, written digit by digit: the log writes one per bill. Years
// outside 1000..9999 go the long way, as they are written differently.
void writeLocalClock(rest::JsonTextWriter &out, std::int64_t localSeconds)
{
    std::int64_t days = localSeconds / 86400;
    std::int64_t secondOfDay = localSeconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Days since 1970-01-01 to the civil date (proleptic Gregorian).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    if (year < 1000 || year > 9999) {
        out.raw(localClockText(localSeconds));
        return;
    }
    char text[19];
    const auto put = [&text](int at, std::int64_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    text[10] = 'T';
    put(11, secondOfDay / 3600, 2);
    text[13] = ':';
    put(14, secondOfDay / 60 % 60, 2);
    text[16] = ':';
    put(17, secondOfDay % 60, 2);
    out.raw(std::string_view(text, sizeof text));
}

// A column as the row reader would give it: integer, real, text or null.
void writeLogColumn(rest::JsonTextWriter &out, const db::Statement &row, int column)
{
    switch (row.columnType(column)) {
    case SQLITE_INTEGER: out.integer(row.integer(column)); break;
    case SQLITE_FLOAT: out.real(row.real(column)); break;
    case SQLITE_NULL: out.null(); break;
    default: out.string(row.textView(column)); break;
    }
}

std::int64_t wholeColumn(const db::Statement &row, int column)
{
    return row.columnType(column) == SQLITE_INTEGER ? row.integer(column) : 0;
}

Json money(const Json &cents)
{
    return Json(Money::fromCents(cents.is_number_integer() ? cents.get<std::int64_t>() : 0).toDouble());
}

std::int64_t whole(const Json &value)
{
    return value.is_number_integer() ? value.get<std::int64_t>() : 0;
}

// Weighed quantities add up to binary fractions; three decimals are what a scale gives.
DecimalQuantity quantityOf(const Json &value)
{
    return DecimalQuantity::ofDouble(value.is_number() ? value.get<double>() : 0.0);
}

double quantity(const Json &value)
{
    return quantityOf(value).toDouble();
}

// The rows that make a report of lines add up to the bills' own totals, as the
// daily report counts them: what the bills' headers take off their lines (the
// bill discount, and the cent a total rounded once may differ from its lines
// rounded each), and the refunds, which the line rows leave out.
struct BillAdjustments
{
    std::int64_t discountCents = 0;
    std::int64_t discountTaxCents = 0;
    std::int64_t refundBills = 0;
    std::int64_t refundCents = 0;
    std::int64_t refundTaxCents = 0;
    double refundQuantity = 0;
};

struct Report
{
    CallContext &context;
    std::string storeId;
    StoreClock clock;
    Range range;

    std::vector<Json> query(const SqlFragment &select) const { return queryIn(range, select); }

    std::vector<Json> queryIn(const Range &span, const SqlFragment &select) const
    {
        SqlFragment sql = billsOfRange(storeId, span, clock);
        sql.add(select);
        return context.db.query(sql.sql, sql.params);
    }

    // The range as whole UTC days read from the report tallies, [firstDay, endDay),
    // and the spans at either end read from the bills. All from the bills when the
    // store has bills the tallies cannot place by day.
    struct Parts
    {
        std::vector<Range> fromBills;
        std::string firstDay;
        std::string endDay; // empty: no days from the tallies
    };

    Parts parts() const
    {
        static const std::string kMidnight = "T00:00:00.000+00:00";
        Parts out;
        const auto whole = [&] {
            out.fromBills = {range};
            return out;
        };
        if (range.lower.size() < 10 || range.upper.size() < 10)
            return whole();
        if (!context.db.query("SELECT 1 FROM report_bill_tallies WHERE store_id = ? AND day = '' AND bills <> 0 LIMIT 1",
                              {storeId})
                 .empty())
            return whole();
        std::string first = range.lower.substr(0, 10);
        if (range.lower != first + kMidnight) {
            const QDate day = QDate::fromString(QString::fromStdString(first), Qt::ISODate);
            if (!day.isValid())
                return whole();
            first = day.addDays(1).toString(Qt::ISODate).toStdString();
        }
        const std::string end = range.upper.substr(0, 10);
        if (first + kMidnight < range.lower || end + kMidnight > range.upper || first >= end)
            return whole();
        out.firstDay = first;
        out.endDay = end;
        if (range.lower < first + kMidnight) {
            Range head = range;
            head.upper = first + kMidnight;
            out.fromBills.push_back(head);
        }
        if (end + kMidnight < range.upper) {
            Range tail = range;
            tail.lower = end + kMidnight;
            out.fromBills.push_back(tail);
        }
        return out;
    }

    Json daily() const
    {
        Json rows = Json::array();
        // Whole days since the epoch: the bills are all after 1970.
        for (const auto &row : query(SqlFragment().add("SELECT local_s / 86400 AS day, COUNT(*) AS bills, "
                                                       "SUM(total_c) AS total_c, SUM(tax_c) AS tax_c "
                                                       "FROM b GROUP BY day ORDER BY day")))
            rows.push_back({{"date", QDate(1970, 1, 1).addDays(whole(row["day"])).toString(Qt::ISODate).toStdString()},
                            {"bills", whole(row["bills"])},
                            {"sales", money(whole(row["total_c"]) - whole(row["tax_c"]))},
                            {"tax", money(row["tax_c"])},
                            {"total", money(row["total_c"])}});
        return rows;
    }

    Json hourly() const
    {
        Json rows = Json::array();
        for (const auto &row : query(SqlFragment().add("SELECT (local_s % 86400) / 3600 AS hour, COUNT(*) AS bills, "
                                                       "SUM(total_c) AS total_c FROM b GROUP BY hour ORDER BY hour")))
            rows.push_back({{"hour", QStringLiteral("%1:00").arg(whole(row["hour"]), 2, 10, QLatin1Char('0')).toStdString()},
                            {"bills", whole(row["bills"])},
                            {"total", money(row["total_c"])}});
        return rows;
    }

    // The lines of the range's bills added up per product (open items per the
    // name they were sold under), read from the lines' index alone and added up
    // here rather than sorted by SQLite; products and categories are looked up
    // afterwards, once per group. The refunds' lines give the refunded quantity.
    struct LineGroup
    {
        std::string key;           // what the lines group by
        Json productId;            // null for open items
        Json openName;             // an open item's name
        std::optional<std::string> soldName; // the largest name the lines carry
        double qty = 0;
        std::int64_t taxCents = 0;
        std::int64_t totalCents = 0;
        double priceQty = 0; // unit prices in cents times quantities in thousandths (reportPriceQuantitySql)
    };
    struct LinesByProduct
    {
        std::vector<LineGroup> groups; // in the order first met
        double refundQuantity = 0;
    };

    // Lines added into their groups, a line at a time from the bills or a day's
    // lines at once from the tallies.
    class LineGrouper
    {
    public:
        explicit LineGrouper(LinesByProduct &out) : out_(out) {}

        void refund(double quantity) { out_.refundQuantity += quantity; }

        // `productId` and `name` empty when the lines have none.
        void sale(std::optional<std::string_view> productId, std::optional<std::string_view> name, double qty,
                  std::int64_t taxCents, std::int64_t totalCents, double priceQty)
        {
            // A product's lines group by its id, an open item's by its name.
            const bool open = !productId;
            key_.assign(open ? (name ? "n" : "-") : "p");
            if (!open)
                key_.append(*productId);
            else if (name)
                key_.append(*name);
            auto found = index_.find(std::string_view(key_));
            if (found == index_.end()) {
                LineGroup group;
                group.key = key_;
                group.productId = open ? Json() : Json(std::string(*productId));
                group.openName = open && name ? Json(std::string(*name)) : Json();
                found = index_.emplace(key_, out_.groups.size()).first;
                out_.groups.push_back(std::move(group));
            }
            LineGroup &group = out_.groups[found->second];
            if (name && (!group.soldName || *group.soldName < *name))
                group.soldName = std::string(*name);
            group.qty += qty;
            group.taxCents += taxCents;
            group.totalCents += totalCents;
            group.priceQty += priceQty;
        }

    private:
        struct KeyHash
        {
            using is_transparent = void;
            size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
        };
        LinesByProduct &out_;
        std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;
        std::string key_;
    };

    static std::optional<std::string_view> textOrNone(const db::Statement &row, int column)
    {
        return row.columnType(column) == SQLITE_NULL ? std::nullopt : std::optional(row.textView(column));
    }

    void linesFromBills(const Range &span, LineGrouper &into) const
    {
        SqlFragment sql = billsOfRange(storeId, span, clock);
        sql.add("SELECT b.is_refund, l.product_id, l.product_name, CAST(l.quantity AS REAL), ")
            .add(signedCents("l.tax", "0") + ", " + signedCents("l.total", "0") + ", "
                 + signedQuantity("l.quantity", "1") + ", " + schema::reportPriceQuantitySql("l", "0"))
            .add(" FROM b JOIN bill_line_items l ON l.bill_id = b.id AND l.store_id = ")
            .bind(storeId);
        db::Statement row = context.db.prepare(sql.sql);
        for (size_t i = 0; i < sql.params.size(); ++i)
            row.bind(int(i + 1), sql.params[i]);
        while (row.step()) {
            if (row.integer(0) != 0) {
                if (row.columnType(6) != SQLITE_NULL)
                    into.refund(row.real(6));
                continue;
            }
            into.sale(textOrNone(row, 1), textOrNone(row, 2), row.columnType(3) == SQLITE_NULL ? 0.0 : row.real(3),
                      row.integer(4), row.integer(5), row.real(7));
        }
    }

    void linesFromTallies(const Parts &parts, LineGrouper &into) const
    {
        db::Statement row = context.db.prepare(
            "SELECT is_refund, has_product, product_id, has_name, product_name, TOTAL(qty), SUM(tax_c), SUM(total_c), "
            "TOTAL(price_qty) "
            "FROM report_line_tallies WHERE store_id = ? AND day >= ? AND day < ? "
            "GROUP BY is_refund, has_product, product_id, has_name, product_name HAVING SUM(lines) <> 0");
        row.bind(1, Json(storeId));
        row.bind(2, Json(parts.firstDay));
        row.bind(3, Json(parts.endDay));
        while (row.step()) {
            if (row.integer(0) != 0) {
                into.refund(row.real(5));
                continue;
            }
            into.sale(row.integer(1) != 0 ? std::optional(row.textView(2)) : std::nullopt,
                      row.integer(3) != 0 ? std::optional(row.textView(4)) : std::nullopt, row.real(5), row.integer(6),
                      row.integer(7), row.real(8));
        }
    }

    LinesByProduct linesByProduct() const
    {
        LinesByProduct out;
        LineGrouper into(out);
        const Parts split = parts();
        for (const Range &span : split.fromBills)
            linesFromBills(span, into);
        if (!split.endDay.empty())
            linesFromTallies(split, into);
        return out;
    }

    // The groups' product ids as a JSON array, for json_each: the store's products
    // are read once per report, not once per line.
    static std::string productIdsOf(const std::vector<LineGroup> &groups)
    {
        Json ids = Json::array();
        for (const auto &group : groups) {
            if (group.productId.is_string())
                ids.push_back(group.productId);
        }
        return ids.dump();
    }

    // Largest total first, then by name (a missing name first), as SQLite orders
    // them, then by what the rows group by: the same order however the lines were read.
    template <typename Row>
    static void sortByTotalThenName(std::vector<Row> &rows)
    {
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
            if (a.totalCents != b.totalCents)
                return a.totalCents > b.totalCents;
            if (a.name != b.name) {
                if (!a.name || !b.name)
                    return !a.name && b.name;
                return *a.name < *b.name;
            }
            return a.key() < b.key();
        });
    }

    // Measured against the line rows' own sums, so the report adds up to the
    // cent whatever the lines hold.
    BillAdjustments adjustments(std::int64_t lineCents, std::int64_t lineTaxCents, double refundQuantity) const
    {
        std::int64_t salesCents = 0, salesTaxCents = 0;
        BillAdjustments out;
        const auto add = [&](const std::vector<Json> &sums) {
            const Json row = sums.empty() ? Json::object() : sums.front();
            salesCents += whole(row.value("sales_c", Json()));
            salesTaxCents += whole(row.value("sales_tax_c", Json()));
            out.refundBills += whole(row.value("refunds", Json()));
            out.refundCents += whole(row.value("refunds_c", Json()));
            out.refundTaxCents += whole(row.value("refunds_tax_c", Json()));
        };
        const Parts split = parts();
        for (const Range &span : split.fromBills)
            add(queryIn(span, SqlFragment().add(
                                  "SELECT SUM(CASE WHEN is_refund THEN 0 ELSE total_c END) AS sales_c, "
                                  "SUM(CASE WHEN is_refund THEN 0 ELSE tax_c END) AS sales_tax_c, SUM(is_refund) AS refunds, "
                                  "SUM(CASE WHEN is_refund THEN total_c ELSE 0 END) AS refunds_c, "
                                  "SUM(CASE WHEN is_refund THEN tax_c ELSE 0 END) AS refunds_tax_c FROM b")));
        if (!split.endDay.empty())
            add(context.db.query(
                "SELECT SUM(CASE WHEN is_refund THEN 0 ELSE total_c END) AS sales_c, "
                "SUM(CASE WHEN is_refund THEN 0 ELSE tax_c END) AS sales_tax_c, "
                "SUM(CASE WHEN is_refund THEN bills ELSE 0 END) AS refunds, "
                "SUM(CASE WHEN is_refund THEN total_c ELSE 0 END) AS refunds_c, "
                "SUM(CASE WHEN is_refund THEN tax_c ELSE 0 END) AS refunds_tax_c "
                "FROM report_bill_tallies WHERE store_id = ? AND day >= ? AND day < ?",
                {storeId, split.firstDay, split.endDay}));
        out.discountCents = salesCents - lineCents;
        out.discountTaxCents = salesTaxCents - lineTaxCents;
        if (out.refundBills > 0)
            out.refundQuantity = quantity(Json(refundQuantity));
        return out;
    }

    Json byCategory() const
    {
        const LinesByProduct lines = linesByProduct();
        std::unordered_map<std::string, std::pair<Json, Json>> categoryOf; // product id: category id and name
        for (auto &row : context.db.query("SELECT p.id, c.id AS category_id, c.name AS category_name FROM products p "
                                          "LEFT JOIN product_categories c ON c.id = p.category_id AND c.store_id = ? "
                                          "WHERE p.store_id = ? AND p.id IN (SELECT value FROM json_each(?))",
                                          {storeId, storeId, productIdsOf(lines.groups)}))
            categoryOf[row["id"].get<std::string>()] = {row["category_id"], row["category_name"]};
        struct CategoryRow
        {
            Json id;
            Json categoryName;
            std::optional<std::string> name;
            double qty = 0;
            std::int64_t totalCents = 0;
            std::string byKey;
            const std::string &key() const { return byKey; }
        };
        std::vector<CategoryRow> categories;
        std::map<std::string, size_t> byId; // "" for products without a category
        for (const auto &group : lines.groups) {
            const auto found = group.productId.is_string() ? categoryOf.find(group.productId.get<std::string>())
                                                           : categoryOf.end();
            const Json id = found == categoryOf.end() ? Json() : found->second.first;
            const std::string key = id.is_string() ? "c" + id.get<std::string>() : std::string();
            auto slot = byId.find(key);
            if (slot == byId.end()) {
                CategoryRow row;
                row.id = id;
                row.byKey = key;
                row.categoryName = found == categoryOf.end() || id.is_null() ? Json() : found->second.second;
                if (row.categoryName.is_string())
                    row.name = row.categoryName.get<std::string>();
                slot = byId.emplace(key, categories.size()).first;
                categories.push_back(std::move(row));
            }
            categories[slot->second].qty += group.qty;
            categories[slot->second].totalCents += group.totalCents;
        }
        sortByTotalThenName(categories);
        Json rows = Json::array();
        std::int64_t lineCents = 0;
        for (const auto &row : categories) {
            const bool named = row.id.is_string() && row.categoryName.is_string();
            Json shown{{"category_id", named ? row.id : Json()},
                       {"category_name", named ? row.categoryName : Json(kUncategorisedRow)},
                       {"qty", quantity(Json(row.qty))},
                       {"total", money(Json(row.totalCents))}};
            if (!named)
                shown[kRowKind] = "uncategorised";
            rows.push_back(std::move(shown));
            lineCents += row.totalCents;
        }
        const BillAdjustments more = adjustments(lineCents, 0, lines.refundQuantity);
        if (more.discountCents != 0)
            rows.push_back({{"category_id", Json()}, {"category_name", kBillDiscountRow}, {"qty", 0.0},
                            {"total", money(more.discountCents)}, {kRowKind, "bill_discounts"}});
        if (more.refundBills > 0)
            rows.push_back({{"category_id", Json()}, {"category_name", kRefundsRow}, {"qty", more.refundQuantity},
                            {"total", money(more.refundCents)}, {kRowKind, "refunds"}});
        return rows;
    }

    Json byProduct() const
    {
        const LinesByProduct lines = linesByProduct();
        std::unordered_map<std::string, Json> nameOf;
        for (auto &row : context.db.query("SELECT p.id, p.name FROM products p WHERE p.store_id = ? "
                                          "AND p.id IN (SELECT value FROM json_each(?))",
                                          {storeId, productIdsOf(lines.groups)}))
            nameOf[row["id"].get<std::string>()] = row["name"];
        struct ProductRow
        {
            const LineGroup *group;
            Json productName;
            std::optional<std::string> name;
            std::int64_t totalCents;
            const std::string &key() const { return group->key; }
        };
        std::vector<ProductRow> products;
        for (const auto &group : lines.groups) {
            const auto found = group.productId.is_string() ? nameOf.find(group.productId.get<std::string>())
                                                           : nameOf.end();
            ProductRow row{&group, Json(), std::nullopt, group.totalCents};
            if (found != nameOf.end() && !found->second.is_null())
                row.productName = found->second;
            else if (group.soldName)
                row.productName = *group.soldName;
            if (row.productName.is_string())
                row.name = row.productName.get<std::string>();
            products.push_back(std::move(row));
        }
        sortByTotalThenName(products);
        Json rows = Json::array();
        std::int64_t lineCents = 0, lineTaxCents = 0;
        for (const auto &row : products) {
            const LineGroup &group = *row.group;
            const DecimalQuantity qty = quantityOf(Json(group.qty));
            // The price each unit was sold at, as the lines priced it: 0.37 a kg stays
            // 0.37 whatever the rounding of each line's amount.
            const Money soldAt = Money::fromCents(static_cast<std::int64_t>(group.priceQty)); // a whole number
            rows.push_back({{"product_id", group.productId},
                            {"product_name", row.productName},
                            {"qty", qty.toDouble()},
                            {"unit_price", qty.thousandths() <= 0
                                               ? Json()
                                               : Json(soldAt.scaledBy(1, qty.thousandths()).toDouble())},
                            {"tax", money(Json(group.taxCents))},
                            {"total", money(Json(group.totalCents))}});
            lineCents += group.totalCents;
            lineTaxCents += group.taxCents;
        }
        const BillAdjustments more = adjustments(lineCents, lineTaxCents, lines.refundQuantity);
        if (more.discountCents != 0 || more.discountTaxCents != 0)
            rows.push_back({{"product_id", Json()}, {"product_name", kBillDiscountRow}, {"qty", 0.0},
                            {"unit_price", Json()}, {"tax", money(more.discountTaxCents)},
                            {"total", money(more.discountCents)}, {kRowKind, "bill_discounts"}});
        if (more.refundBills > 0)
            rows.push_back({{"product_id", Json()}, {"product_name", kRefundsRow}, {"qty", more.refundQuantity},
                            {"unit_price", Json()}, {"tax", money(more.refundTaxCents)},
                            {"total", money(more.refundCents)}, {kRowKind, "refunds"}});
        return rows;
    }

    Json byPayment() const
    {
        SqlFragment select;
        select.add("SELECT COALESCE(NULLIF(TRIM(p.method), ''), 'Unknown') AS method, COUNT(DISTINCT b.id) AS bills, SUM(")
            .add(signedCents("p.amount", "b.is_refund") + ") AS total_c ")
            .add("FROM b JOIN payments p ON p.bill_id = b.id AND p.store_id = ")
            .bind(storeId)
            .add(" GROUP BY method ORDER BY total_c DESC, method");
        Json rows = Json::array();
        for (const auto &row : query(select))
            rows.push_back({{"payment_method", row["method"]},
                            {"bills", whole(row["bills"])},
                            {"total", money(row["total_c"])}});
        return rows;
    }

    Json closedCash() const
    {
        // The bills of each sequence by its own index; "+" keeps SQLite from walking
        // the store's index instead, which holds every bill of the store.
        const auto sequences = context.db.query(
            "SELECT s.sequence_no, s.opened_at, s.closed_at, COUNT(x.id) AS bills, SUM("
                + signedCents("x.grand_total", "x.transaction_type = 'refund' COLLATE NOCASE")
                + ") AS total_c FROM cash_sequences s LEFT JOIN bills x ON x.sequence_id = s.id "
                  "AND +x.store_id = s.store_id AND COALESCE(x.is_deleted, 0) = 0 "
                  "WHERE s.store_id = ? AND s.closed_at >= ? AND s.closed_at < ? "
                  "GROUP BY s.id ORDER BY s.closed_at, s.sequence_no",
            {storeId, range.lower, range.upper});
        const auto local = [this](const Json &stored) {
            return stored.is_string() ? Json(clock.localText(stored.get<std::string>())) : Json();
        };
        Json rows = Json::array();
        for (const auto &row : sequences)
            rows.push_back({{"sequence_no", row["sequence_no"]},
                            {"opened_at_local", local(row["opened_at"])},
                            {"closed_at_local", local(row["closed_at"])},
                            {"bills", whole(row["bills"])},
                            {"total", money(row["total_c"])}});
        return rows;
    }

    // The range's bills and what they add up to: whole UTC days from the report
    // tallies, the hours at either end from the bills themselves.
    struct LogTotals
    {
        std::int64_t bills = 0;
        std::int64_t taxCents = 0;
        std::int64_t totalCents = 0;
    };

    LogTotals logTotals() const
    {
        LogTotals out;
        const auto add = [&out](const std::vector<Json> &sums) {
            const Json row = sums.empty() ? Json::object() : sums.front();
            out.bills += whole(row.value("bills", Json()));
            out.taxCents += whole(row.value("tax_c", Json()));
            out.totalCents += whole(row.value("total_c", Json()));
        };
        const Parts split = parts();
        for (const Range &span : split.fromBills)
            add(queryIn(span, SqlFragment().add("SELECT COUNT(*) AS bills, SUM(tax_c) AS tax_c, "
                                                "SUM(total_c) AS total_c FROM b")));
        if (!split.endDay.empty())
            add(context.db.query("SELECT SUM(bills) AS bills, SUM(tax_c) AS tax_c, SUM(total_c) AS total_c "
                                 "FROM report_bill_tallies WHERE store_id = ? AND day >= ? AND day < ?",
                                 {storeId, split.firstDay, split.endDay}));
        return out;
    }

    // The log's one order: by creation, then as the range's index has the bills of
    // one instant, down to their ids. A page is then counted along the index,
    // without sorting the range first.
    static constexpr const char *kLogOrder = "created_at, is_deleted, transaction_type, grand_total, total_tax, id";
    static std::string salesLogSelect()
    {
        return std::string("SELECT local_s, offset_s, CASE WHEN json_valid(metadata) THEN "
                           "json_extract(metadata, '$.invoice_no_seq') END AS seq, invoice_number, customer_name, "
                           "transaction_type, tax_c, total_c FROM b ORDER BY ")
               + kLogOrder;
    }

    Json salesLog() const
    {
        Json rows = Json::array();
        for (auto &row : query(SqlFragment().add(salesLogSelect()))) {
            const std::string when = localClockText(whole(row["local_s"]));
            const Json billNo = row["seq"].is_number_integer() ? row["seq"] : row["invoice_number"];
            rows.push_back({{"date_local", when + StoreClock::offsetText(static_cast<int>(whole(row["offset_s"])))},
                            {"bill_no", billNo},
                            {"customer_name", row["customer_name"]},
                            {"transaction_type", row["transaction_type"]},
                            {"tax", money(row["tax_c"])},
                            {"total", money(row["total_c"])}});
        }
        return rows;
    }

    // Past this much text the log makes room for all its rows at once.
    static constexpr size_t kLogRoomAllFrom = 1024 * 1024;
    static constexpr size_t kLogRowRoom = 64 * 1024;

    // The same rows written as JSON text straight from the query, a year of
    // bills without a tree of them in between: the bytes salesLog().dump() gives,
    // or those of one page of them. Every page is cut from the one order, by
    // creation and then by id, so bills made in the same millisecond fall on one
    // page each however the pages are cut. The page's bills are picked from the
    // range's index alone; only they are read whole.
    QByteArray salesLogText(const std::optional<RowPage> &page, std::int64_t &rows) const
    {
        SqlFragment onPage;
        if (page && (page->limit || page->offset > 0))
            onPage.add("SELECT id AS page_id FROM bills WHERE store_id = ")
                .bind(storeId)
                .add(" AND created_at >= ")
                .bind(range.lower)
                .add(" AND created_at < ")
                .bind(range.upper)
                .add(std::string(" AND COALESCE(is_deleted, 0) = 0 ORDER BY ") + kLogOrder + " LIMIT ")
                .bind(page->limit.value_or(-1))
                .add(" OFFSET ")
                .bind(page->offset);
        if (onPage.sql.empty()) {
            if (auto shared = sharedLogText(rows))
                return std::move(*shared);
        }
        SqlFragment sql = billsOfRange(storeId, range, clock, onPage);
        sql.add(salesLogSelect());
        db::Statement row = context.db.prepare(sql.sql);
        for (size_t i = 0; i < sql.params.size(); ++i)
            row.bind(int(i + 1), sql.params[i]);
        QByteArray text;
        rest::JsonTextWriter out(text);
        out.raw('[');
        bool first = true;
        LogOffset offsets;
        rows = 0;
        bool roomMade = false;
        while (row.step()) {
            if (!roomMade && out.size() > kLogRoomAllFrom) {
                // A year's log runs to megabytes: room for every row still to come
                // at once, as a row takes so far, rather than copying the text over
                // each time it doubles. The range's count is read from its tallies.
                roomMade = true;
                std::int64_t expected = logTotals().bills - (page ? page->offset : 0);
                if (page && page->limit)
                    expected = std::min(expected, *page->limit);
                const auto left = std::max<std::int64_t>(expected - rows, 0);
                out.makeRoom(size_t(left) * (out.size() / size_t(rows)) / 8 * 9 + kLogRowRoom);
            }
            ++rows;
            writeLogRow(out, row, first, offsets);
        }
        out.raw(']');
        out.finish();
        return text;
    }

    // The UTC offset a row of the log was written with last, and its text.
    struct LogOffset
    {
        std::int64_t seconds = 0;
        std::string text = StoreClock::offsetText(0);
    };

    // One row of the log's text, a comma before all but the first.
    static void writeLogRow(rest::JsonTextWriter &out, const db::Statement &row, bool &first, LogOffset &offset)
    {
        out.raw(first ? "{\"date_local\":\"" : ",{\"date_local\":\"");
        first = false;
        writeLocalClock(out, wholeColumn(row, 0));
        if (wholeColumn(row, 1) != offset.seconds) {
            offset.seconds = wholeColumn(row, 1);
            offset.text = StoreClock::offsetText(static_cast<int>(offset.seconds));
        }
        out.raw(offset.text);
        out.raw("\",\"bill_no\":");
        writeLogColumn(out, row, row.columnType(2) == SQLITE_INTEGER ? 2 : 3);
        out.raw(",\"customer_name\":");
        writeLogColumn(out, row, 4);
        out.raw(",\"transaction_type\":");
        writeLogColumn(out, row, 5);
        out.raw(",\"tax\":");
        out.real(Money::fromCents(wholeColumn(row, 6)).toDouble());
        out.raw(",\"total\":");
        out.real(Money::fromCents(wholeColumn(row, 7)).toDouble());
        out.raw('}');
    }

    // Past this many bills the whole log is read on several connections at once.
    static constexpr std::int64_t kLogShareFrom = 20000;
    static constexpr unsigned kLogMostSharers = 8;

    // The whole log read on read connections of their own, each a stretch of
    // creation times, written side by side and joined in order: the bytes one
    // connection writes. All of them must read the same data, so they begin
    // reading while this one holds writers off, when no write is under way.
    // Nothing when a write is under way or fewer than two connections open:
    // the caller reads it alone.
    std::optional<QByteArray> sharedLogText(std::int64_t &rows) const
    {
        const unsigned sharers = std::clamp(std::thread::hardware_concurrency(), 1u, kLogMostSharers);
        const std::int64_t bills = sharers < 2 ? 0 : logTotals().bills;
        if (bills < kLogShareFrom)
            return std::nullopt;
        std::vector<db::Database *> connections;
        for (unsigned i = 0; i < sharers; ++i) {
            db::Database *connection = context.db.readConnection(i);
            if (!connection)
                break;
            connections.push_back(connection);
        }
        if (connections.size() < 2)
            return std::nullopt;

        // Every connection begins reading while no write is under way, so all
        // of them read the same data.
        std::vector<std::unique_ptr<db::Transaction>> reads;
        {
            const std::unique_lock<std::mutex> writersHeldOff = context.db.tryHoldWriters();
            if (!writersHeldOff.owns_lock())
                return std::nullopt;
            for (db::Database *connection : connections) {
                reads.push_back(std::make_unique<db::Transaction>(*connection, db::Transaction::Mode::Deferred));
                connection->query("SELECT 1 FROM bills LIMIT 1"); // its reading starts here
            }
        }
        const auto sideBySide = [&connections](const std::function<void(size_t)> &work) {
            std::vector<std::exception_ptr> errors(connections.size());
            {
                std::vector<std::jthread> threads;
                for (size_t i = 1; i < connections.size(); ++i)
                    threads.emplace_back([&work, &errors, i] {
                        try {
                            work(i);
                        } catch (...) {
                            errors[i] = std::current_exception();
                        }
                    });
                try {
                    work(0);
                } catch (...) {
                    errors[0] = std::current_exception();
                }
            }
            for (const std::exception_ptr &error : errors)
                if (error)
                    std::rethrow_exception(error);
        };

        // Where the stretches meet: every so many bills along the range's index,
        // each found by its own connection. Bills of one instant fall in one
        // stretch; the stretches cover the range, some maybe empty.
        const std::int64_t stretch = bills / std::int64_t(connections.size()) + 1;
        std::vector<std::optional<std::string>> bounds(connections.size() + 1);
        bounds.front() = range.lower;
        bounds.back() = range.upper;
        sideBySide([&](size_t i) {
            if (i == 0)
                return;
            db::Statement at = connections[i]->prepare(
                "SELECT created_at FROM bills WHERE store_id = ? AND created_at >= ? AND created_at < ? "
                "AND COALESCE(is_deleted, 0) = 0 ORDER BY created_at LIMIT 1 OFFSET ?");
            at.bind(1, std::string_view(storeId));
            at.bind(2, std::string_view(range.lower));
            at.bind(3, std::string_view(range.upper));
            at.bind(4, stretch * std::int64_t(i));
            if (!at.step())
                bounds[i] = range.upper;
            else if (at.columnType(0) == SQLITE_TEXT)
                bounds[i] = std::string(at.textView(0));
        });
        std::vector<SqlFragment> sqls;
        for (size_t i = 0; i < connections.size(); ++i) {
            if (!bounds[i] || !bounds[i + 1])
                return std::nullopt;
            SqlFragment sql = billsOfRange(storeId, Range{*bounds[i], *bounds[i + 1], range.offsetsFrom, range.offsetsUntil},
                                           clock);
            sql.add(salesLogSelect());
            sqls.push_back(std::move(sql));
        }

        struct Stretch
        {
            QByteArray text;
            std::int64_t rows = 0;
        };
        std::vector<Stretch> stretches(sqls.size());
        sideBySide([&](size_t i) {
            Stretch &into = stretches[i];
            db::Statement row = connections[i]->prepare(sqls[i].sql);
            for (size_t p = 0; p < sqls[i].params.size(); ++p)
                row.bind(int(p + 1), sqls[i].params[p]);
            rest::JsonTextWriter out(into.text);
            out.makeRoom(size_t(stretch) * 160);
            bool first = true;
            LogOffset offset;
            while (row.step()) {
                ++into.rows;
                writeLogRow(out, row, first, offset);
            }
            out.finish();
        });
        QByteArray text;
        qsizetype size = 2;
        for (const Stretch &part : stretches)
            size += part.text.size() + 1;
        text.reserve(size);
        text += '[';
        rows = 0;
        for (const Stretch &part : stretches) {
            if (part.rows == 0)
                continue;
            if (rows > 0)
                text += ',';
            text += part.text;
            rows += part.rows;
        }
        text += ']';
        return text;
    }
};

} // namespace report_aggregate

CallResult reportAggregateGeneric(CallContext &context)
{
    using namespace report_aggregate;
    const std::string &storeId = context.ownStore();
    const auto key = context.body.find("p_template_key");
    if (key != context.body.end() && !key->is_null() && !key->is_string())
        throw ApiError(400, "22P02", "invalid input syntax for type text: " + key->dump());
    StoreClock clock = StoreClock::ofStore(context.db, storeId);
    const Range range = rangeOf(context.body, clock);
    const Report report{context, storeId, std::move(clock), range};

    static const std::map<std::string, std::function<Json(const Report &)>> reports = {
        {"daily_sales_summary", &Report::daily}, {"hourly_sales", &Report::hourly},
        {"sales_by_category", &Report::byCategory}, {"sales_by_product", &Report::byProduct},
        {"sales_by_payment", &Report::byPayment}, {"closed_cash", &Report::closedCash},
        {"sales_log", &Report::salesLog},
    };
    const auto found = key != context.body.end() && key->is_string() ? reports.find(key->get<std::string>())
                                                                     : reports.end();
    if (found == reports.end())
        return CallResult::ok(Json::array());
    if (found->first == "sales_log" && (!context.answerShaped || context.page)) {
        CallResult result;
        std::int64_t rows = 0;
        result.raw = report.salesLogText(context.page, rows);
        if (context.page)
            result.span = RowSpan{context.page->offset, rows,
                                  context.page->countTotal ? std::optional(report.logTotals().bills) : std::nullopt};
        return result;
    }
    return CallResult::ok(found->second(report));
}

CallResult reportSalesLogTotals(CallContext &context)
{
    using namespace report_aggregate;
    const std::string &storeId = context.ownStore();
    StoreClock clock = StoreClock::ofStore(context.db, storeId);
    const Range range = rangeOf(context.body, clock);
    const Report report{context, storeId, std::move(clock), range};
    const Report::LogTotals totals = report.logTotals();
    return CallResult::ok(
        {{"bills", totals.bills}, {"tax", money(Json(totals.taxCents))}, {"total", money(Json(totals.totalCents))}});
}

} // namespace orvek::backend::rpc
