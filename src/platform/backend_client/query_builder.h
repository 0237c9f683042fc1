#pragma once

#include "json/ordered_json.h"
#include "platform/backend_client/http_exchange.h"
#include "platform/backend_client/postgrest_filter.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

enum class CountOption { Exact, Planned, Estimated };

struct QueryResult
{
    Json data;                  // rows (an object after single(), null after a write without select())
    std::optional<qint64> count; // with count(): the total the backend reports
};

// The total of a "Content-Range" header ("0-24/100" gives 100); nothing when it
// was not counted ("0-24/*") or there is no header.
std::optional<qint64> totalFromContentRange(const QByteArray &contentRange);

// A request to one table, built by chaining:
//   client.from("products").select("id,name").eq("store_id", id).order("name").range(0, 19)
//   client.from("customers").insert(row).select()
// then run with execute() or executeWithCount(). Failures raise PostgrestException
// (refusals) or NetworkException (transport). The builder copies what it needs
// into the request, so it may go out of scope while the request runs.
class QueryBuilder
{
public:
    QueryBuilder(BackendClient *client, QString table);

    // Reads the columns; after insert/upsert/update/delete, asks for the written rows back.
    QueryBuilder &select(const QString &columns = QStringLiteral("*"));

    QueryBuilder &insert(const Json &rows);
    QueryBuilder &upsert(const Json &rows, const QString &onConflict = {}, bool ignoreDuplicates = false);
    QueryBuilder &update(const Json &values);
    QueryBuilder &delete_();

    QueryBuilder &eq(const QString &column, const FilterValue &value) { return filter(Filter::eq(column, value)); }
    QueryBuilder &neq(const QString &column, const FilterValue &value) { return filter(Filter::neq(column, value)); }
    QueryBuilder &gt(const QString &column, const FilterValue &value) { return filter(Filter::gt(column, value)); }
    QueryBuilder &gte(const QString &column, const FilterValue &value) { return filter(Filter::gte(column, value)); }
    QueryBuilder &lt(const QString &column, const FilterValue &value) { return filter(Filter::lt(column, value)); }
    QueryBuilder &lte(const QString &column, const FilterValue &value) { return filter(Filter::lte(column, value)); }
    QueryBuilder &like(const QString &column, const FilterValue &pattern) { return filter(Filter::like(column, pattern)); }
    QueryBuilder &ilike(const QString &column, const FilterValue &pattern) { return filter(Filter::ilike(column, pattern)); }
    QueryBuilder &is(const QString &column, const FilterValue &value) { return filter(Filter::is(column, value)); }
    QueryBuilder &in(const QString &column, const std::vector<FilterValue> &values) { return filter(Filter::in(column, values)); }
    // Any of the conditions; each value is quoted for the backend's grammar.
    QueryBuilder &or_(const std::vector<Filter> &conditions) { return filter(Filter::any(conditions)); }
    // Any of the conditions, written in the backend's grammar ("name.eq.a,code.eq.b").
    // For fixed texts only: a value from outside goes through or_(), which quotes it.
    QueryBuilder &orFilter(const QString &conditions);
    // column=not.<op>.<value>
    QueryBuilder &not_(const QString &column, const QString &op, const FilterValue &value);
    QueryBuilder &filter(const Filter &condition);

    QueryBuilder &order(const QString &column, bool ascending = true, std::optional<bool> nullsFirst = std::nullopt);
    QueryBuilder &limit(qint64 count);
    // Rows from..to, both inclusive, counted from 0.
    QueryBuilder &range(qint64 from, qint64 to);
    // Exactly one row as an object; none or several raise PostgrestException (code PGRST116).
    QueryBuilder &single();
    // One row as an object, or null when none; several raise PostgrestException (PGRST116).
    QueryBuilder &maybeSingle();
    QueryBuilder &count(CountOption option = CountOption::Exact);

    QCoro::Task<Json> execute() const;
    // The answer's body as the backend sent it, for a reader that scans the text
    // itself (a large list is then never held as a JSON tree). Refusals raise as
    // with execute(); single() and maybeSingle() are not applied to the text.
    QCoro::Task<QByteArray> executeText() const;
    QCoro::Task<QueryResult> executeWithCount() const;

    // The request execute() would send; for tests and logging.
    HttpRequest request() const;

private:
    enum class Kind { Select, Insert, Upsert, Update, Delete };

    // Static, with everything by value: the request outlives the builder.
    static QCoro::Task<QueryResult> run(BackendClient *client, HttpRequest request, bool maybeSingle);
    static QCoro::Task<Json> runForData(BackendClient *client, HttpRequest request, bool maybeSingle);
    static QCoro::Task<QByteArray> runForText(BackendClient *client, HttpRequest request);

    BackendClient *m_client;
    QString m_table;
    Kind m_kind = Kind::Select;
    QueryParams m_params;
    QStringList m_order;
    std::optional<QString> m_columns;
    std::optional<Json> m_body;
    QString m_resolution;
    bool m_single = false;
    bool m_maybeSingle = false;
    std::optional<CountOption> m_count;
};

} // namespace orvek
