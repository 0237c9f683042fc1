#include "backend/rpc/report_aggregate_generic.h"

#include "backend/http/api_error.h"
#include "backend/rpc/store_clock.h"
#include "backend/rpc/store_parameter.h"
#include "money/money.h"
#include "money/order_arithmetic.h"

#include <functional>
#include <map>
#include <optional>

namespace orvek::backend::rpc {

namespace report_aggregate {

using Json = nlohmann::ordered_json;
using rest::SqlFragment;

constexpr const char *kProcedure = "report_aggregate_generic";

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

// A refund's amounts count against the takings, whatever sign they were stored
// with. Rounded to whole cents half away from zero, as round() would, without
// round()'s cost on every row.
std::string signedCents(const std::string &amount, const std::string &isRefund)
{
    const std::string value = "COALESCE(" + amount + ", 0)";
    return "(CASE WHEN " + isRefund + " THEN -CAST(ABS(" + value + ") * 100 + 0.5 AS INTEGER) ELSE CAST(" + value
           + " * 100 + (CASE WHEN " + value + " < 0 THEN -0.5 ELSE 0.5 END) AS INTEGER) END)";
}

std::string signedQuantity(const std::string &quantity, const std::string &isRefund)
{
    return "(CASE WHEN " + isRefund + " THEN -ABS(CAST(" + quantity + " AS REAL)) ELSE CAST(" + quantity
           + " AS REAL) END)";
}

// "b": the store's bills of the range that are not deleted, with their signed
// amounts in cents, their UTC offset and their local time in seconds since the
// epoch (so days and hours are integer arithmetic, not date parsing).
SqlFragment billsOfRange(const std::string &storeId, const Range &range, const StoreClock &clock)
{
    SqlFragment sql;
    sql.add("WITH r AS (SELECT id, created_at, metadata, invoice_number, customer_name, transaction_type, ")
        .add(std::string("COALESCE(") + kIsRefund + ", 0) AS is_refund, ")
        .add(clock.offsetSecondsOf("created_at", range.offsetsFrom, range.offsetsUntil))
        .add(" AS offset_s, " + signedCents("grand_total", kIsRefund) + " AS total_c, "
             + signedCents("total_tax", kIsRefund) + " AS tax_c FROM bills WHERE store_id = ")
        .bind(storeId)
        .add(" AND created_at >= ")
        .bind(range.lower)
        .add(" AND created_at < ")
        .bind(range.upper)
        .add(" AND COALESCE(is_deleted, 0) = 0), "
             "b AS (SELECT *, unixepoch(substr(created_at, 1, 19)) + offset_s AS local_s FROM r) ");
    return sql;
}

// A local time in seconds since the epoch as "yyyy-MM-ddTHH:mm:ss".
std::string localClockText(std::int64_t localSeconds)
{
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(localSeconds, QTimeZone::utc());
    return wall.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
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

    std::vector<Json> query(const SqlFragment &select) const
    {
        SqlFragment sql = billsOfRange(storeId, range, clock);
        sql.add(select);
        return context.db.query(sql.sql, sql.params);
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

    // "g": the lines of the range's bills added up per product (open items per the
    // name they were sold under), read from the lines' index alone; products and
    // categories are looked up afterwards, once per group.
    SqlFragment linesByProduct() const
    {
        SqlFragment sql;
        sql.add(", g AS (SELECT l.product_id AS product_id, "
                "CASE WHEN l.product_id IS NULL THEN l.product_name END AS open_name, "
                "MAX(l.product_name) AS sold_name, ")
            .add("SUM(CAST(l.quantity AS REAL)) AS qty, ")
            .add("SUM(" + signedCents("l.tax", "0") + ") AS tax_c, ")
            .add("SUM(" + signedCents("l.total", "0") + ") AS total_c ")
            .add("FROM b JOIN bill_line_items l ON l.bill_id = b.id AND l.store_id = ")
            .bind(storeId)
            .add(" WHERE NOT b.is_refund GROUP BY l.product_id, open_name) ");
        return sql;
    }

    // Measured against the line rows' own sums, so the report adds up to the
    // cent whatever the lines hold.
    BillAdjustments adjustments(std::int64_t lineCents, std::int64_t lineTaxCents) const
    {
        const auto bills = query(SqlFragment().add(
            "SELECT SUM(CASE WHEN is_refund THEN 0 ELSE total_c END) AS sales_c, "
            "SUM(CASE WHEN is_refund THEN 0 ELSE tax_c END) AS sales_tax_c, SUM(is_refund) AS refunds, "
            "SUM(CASE WHEN is_refund THEN total_c ELSE 0 END) AS refunds_c, "
            "SUM(CASE WHEN is_refund THEN tax_c ELSE 0 END) AS refunds_tax_c FROM b"));
        SqlFragment refunded;
        refunded.add("SELECT SUM(" + signedQuantity("l.quantity", "1") + ") AS qty FROM b JOIN bill_line_items l "
                     "ON l.bill_id = b.id AND l.store_id = ")
            .bind(storeId)
            .add(" WHERE b.is_refund");
        const Json row = bills.empty() ? Json::object() : bills.front();
        BillAdjustments out;
        out.discountCents = whole(row.value("sales_c", Json())) - lineCents;
        out.discountTaxCents = whole(row.value("sales_tax_c", Json())) - lineTaxCents;
        out.refundBills = whole(row.value("refunds", Json()));
        out.refundCents = whole(row.value("refunds_c", Json()));
        out.refundTaxCents = whole(row.value("refunds_tax_c", Json()));
        if (out.refundBills > 0)
            out.refundQuantity = quantity(query(refunded).front().value("qty", Json()));
        return out;
    }

    Json byCategory() const
    {
        SqlFragment select = linesByProduct();
        select.add("SELECT c.id AS category_id, c.name AS category_name, SUM(g.qty) AS qty, "
                   "SUM(g.total_c) AS total_c FROM g LEFT JOIN products p ON p.id = g.product_id AND p.store_id = ")
            .bind(storeId)
            .add(" LEFT JOIN product_categories c ON c.id = p.category_id AND c.store_id = ")
            .bind(storeId)
            .add(" GROUP BY c.id ORDER BY total_c DESC, category_name");
        Json rows = Json::array();
        std::int64_t lineCents = 0;
        for (const auto &row : query(select)) {
            const bool named = row["category_id"].is_string() && row["category_name"].is_string();
            rows.push_back({{"category_id", named ? row["category_id"] : Json()},
                            {"category_name", named ? row["category_name"] : Json("Uncategorised")},
                            {"qty", quantity(row["qty"])},
                            {"total", money(row["total_c"])}});
            lineCents += whole(row["total_c"]);
        }
        const BillAdjustments more = adjustments(lineCents, 0);
        if (more.discountCents != 0)
            rows.push_back({{"category_id", Json()}, {"category_name", kBillDiscountRow}, {"qty", 0.0},
                            {"total", money(more.discountCents)}});
        if (more.refundBills > 0)
            rows.push_back({{"category_id", Json()}, {"category_name", kRefundsRow}, {"qty", more.refundQuantity},
                            {"total", money(more.refundCents)}});
        return rows;
    }

    Json byProduct() const
    {
        SqlFragment select = linesByProduct();
        select.add("SELECT g.product_id, COALESCE(p.name, g.sold_name) AS product_name, g.qty, g.tax_c, g.total_c "
                   "FROM g LEFT JOIN products p ON p.id = g.product_id AND p.store_id = ")
            .bind(storeId)
            .add(" ORDER BY g.total_c DESC, product_name");
        Json rows = Json::array();
        std::int64_t lineCents = 0, lineTaxCents = 0;
        for (const auto &row : query(select)) {
            const DecimalQuantity qty = quantityOf(row["qty"]);
            const Money net = Money::fromCents(whole(row["total_c"]) - whole(row["tax_c"]));
            rows.push_back({{"product_id", row["product_id"]},
                            {"product_name", row["product_name"]},
                            {"qty", qty.toDouble()},
                            {"unit_price", qty.thousandths() <= 0
                                               ? Json()
                                               : Json(net.scaledBy(1000, qty.thousandths()).toDouble())},
                            {"tax", money(row["tax_c"])},
                            {"total", money(row["total_c"])}});
            lineCents += whole(row["total_c"]);
            lineTaxCents += whole(row["tax_c"]);
        }
        const BillAdjustments more = adjustments(lineCents, lineTaxCents);
        if (more.discountCents != 0 || more.discountTaxCents != 0)
            rows.push_back({{"product_id", Json()}, {"product_name", kBillDiscountRow}, {"qty", 0.0},
                            {"unit_price", Json()}, {"tax", money(more.discountTaxCents)},
                            {"total", money(more.discountCents)}});
        if (more.refundBills > 0)
            rows.push_back({{"product_id", Json()}, {"product_name", kRefundsRow}, {"qty", more.refundQuantity},
                            {"unit_price", Json()}, {"tax", money(more.refundTaxCents)},
                            {"total", money(more.refundCents)}});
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

    Json salesLog() const
    {
        Json rows = Json::array();
        for (auto &row : query(SqlFragment().add(
                 "SELECT local_s, offset_s, CASE WHEN json_valid(metadata) THEN "
                 "json_extract(metadata, '$.invoice_no_seq') END AS seq, invoice_number, customer_name, "
                 "transaction_type, tax_c, total_c FROM b ORDER BY created_at, id"))) {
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
};

} // namespace report_aggregate

CallResult reportAggregateGeneric(CallContext &context)
{
    using namespace report_aggregate;
    const std::string storeId = requireOwnStore(context, kProcedure);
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
    return CallResult::ok(found->second(report));
}

} // namespace orvek::backend::rpc
