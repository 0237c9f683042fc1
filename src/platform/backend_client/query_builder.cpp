/*
 * Collects the parts of one table request through chained calls, sends it as a PostgREST HTTP
 * request and turns the reply into JSON, raw bytes or an exception. The chained methods only
 * record state; request() is the one place that reads it and builds path, query, headers and body.
 * The last of insert, upsert, update and delete_ decides the method and body, while select() may
 * come before or after them. The execute methods build the request first and hand it by value to a
 * static coroutine, which checks the status before it looks at the body.
 */
#include "platform/backend_client/query_builder.h"

#include "platform/backend_client/backend_client.h"
#include "platform/backend_client/backend_exceptions.h"

namespace orvek {

namespace {

constexpr auto singleObjectType = "application/vnd.pgrst.object+json";

// Blanks outside double quotes mean nothing to the backend; dropping them keeps
// "id, name" and "id,name" the same request.
QString compactColumns(const QString &columns)
{
    // Each double quote flips the state and is kept itself, so id, "unit price" becomes id,"unit
    // price": the blank in the quoted name survives.
    QString out;
    bool inQuotes = false;
    for (const QChar c : columns) {
        if (c == u'"')
            inQuotes = !inQuotes;
        if (!inQuotes && c.isSpace())
            continue;
        out.append(c);
    }
    return out;
}

QByteArray countName(CountOption option)
{
    switch (option) {
    case CountOption::Exact: return "exact";
    case CountOption::Planned: return "planned";
    case CountOption::Estimated: return "estimated";
    }
    return "exact";
}

Json parseBody(const HttpReply &reply)
{
    // A write without select() asks for return=minimal and may be answered with no body; that
    // reads as null, where the parser would throw.
    if (reply.body.trimmed().isEmpty())
        return nullptr;
    try {
        return Json::parse(reply.body.constBegin(), reply.body.constEnd());
    } catch (const Json::parse_error &e) {
        // A parse failure is turned into the exception type that refusals use, carrying the HTTP
        // status, so callers need not catch the JSON library's own.
        throw PostgrestException(QStringLiteral("The backend's answer is not JSON: %1").arg(QString::fromUtf8(e.what())),
                                 {}, nullptr, nullptr, reply.status);
    }
}

Json singleRowOrNull(const Json &rows)
{
    // Applied here because maybeSingle() leaves the request unchanged and the rows arrive as an
    // array: [] gives null, [a] gives a, [a, b] throws. Anything that is not an array passes
    // through as it is.
    if (!rows.is_array())
        return rows;
    if (rows.empty())
        return nullptr;
    if (rows.size() == 1)
        return rows.front();
    throw PostgrestException(QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                             QStringLiteral("PGRST116"),
                             QStringLiteral("The result contains %1 rows").arg(rows.size()).toStdString(), nullptr, 406);
}

} // namespace

std::optional<qint64> totalFromContentRange(const QByteArray &contentRange)
{
    const qsizetype slash = contentRange.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 total = contentRange.mid(slash + 1).toLongLong(&ok);
    return ok ? std::optional<qint64>(total) : std::nullopt;
}

QueryBuilder::QueryBuilder(BackendClient *client, QString table) : m_client(client), m_table(std::move(table)) {}

QueryBuilder &QueryBuilder::select(const QString &columns)
{
    // Does not touch the kind: on a write, m_columns being set is what makes request() ask for the
    // rows back.
    m_columns = compactColumns(columns);
    return *this;
}

QueryBuilder &QueryBuilder::insert(const Json &rows)
{
    m_kind = Kind::Insert;
    m_body = rows;
    return *this;
}

QueryBuilder &QueryBuilder::upsert(const Json &rows, const QString &onConflict, bool ignoreDuplicates)
{
    m_kind = Kind::Upsert;
    m_body = rows;
    m_resolution = ignoreDuplicates ? QStringLiteral("resolution=ignore-duplicates")
                                    : QStringLiteral("resolution=merge-duplicates");
    // Without conflict columns the parameter is left out, and PostgREST then resolves on the
    // primary key.
    if (!onConflict.isEmpty())
        m_params.set(QStringLiteral("on_conflict"), compactColumns(onConflict));
    return *this;
}

QueryBuilder &QueryBuilder::update(const Json &values)
{
    m_kind = Kind::Update;
    m_body = values;
    return *this;
}

QueryBuilder &QueryBuilder::delete_()
{
    m_kind = Kind::Delete;
    // Drops the body of an earlier insert or update on the same builder, which request() would
    // otherwise send along.
    m_body.reset();
    return *this;
}

QueryBuilder &QueryBuilder::orFilter(const QString &conditions)
{
    // Appended, not set: two calls give two or=(…) parameters, and PostgREST requires both to
    // hold.
    m_params.append(QStringLiteral("or"), u'(' + conditions + u')');
    return *this;
}

QueryBuilder &QueryBuilder::not_(const QString &column, const QString &op, const FilterValue &value)
{
    // not_("status", "eq", "paid") gives status=not.eq.paid. Operator and value go in unquoted, so
    // a list operand must already carry its parentheses.
    m_params.append(column, QStringLiteral("not.") + op + u'.' + value.text());
    return *this;
}

QueryBuilder &QueryBuilder::filter(const Filter &condition)
{
    // Appending keeps several conditions on one column, as a gte and an lt forming an interval.
    m_params.append(condition.queryKey(), condition.queryValue());
    return *this;
}

QueryBuilder &QueryBuilder::order(const QString &column, bool ascending, std::optional<bool> nullsFirst)
{
    // order("name", false, true) gives name.desc.nullsfirst. Without nullsFirst the database's
    // default place for nulls applies.
    QString term = column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (nullsFirst)
        term += *nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast");
    m_order.append(term);
    return *this;
}

QueryBuilder &QueryBuilder::limit(qint64 count)
{
    m_params.set(QStringLiteral("limit"), QString::number(count));
    return *this;
}

QueryBuilder &QueryBuilder::range(qint64 from, qint64 to)
{
    m_params.set(QStringLiteral("offset"), QString::number(from));
    // Both ends are inclusive, hence the 1: range(20, 39) gives offset 20 and limit 20. An end
    // before the start, as in range(5, 3), gives limit 0 rather than a negative one. The limit key
    // is shared with limit(), so the later call wins.
    m_params.set(QStringLiteral("limit"), QString::number(std::max<qint64>(0, to - from + 1)));
    return *this;
}

QueryBuilder &QueryBuilder::single()
{
    // The two row modes exclude each other; the later call wins.
    m_single = true;
    m_maybeSingle = false;
    return *this;
}

QueryBuilder &QueryBuilder::maybeSingle()
{
    m_maybeSingle = true;
    m_single = false;
    return *this;
}

QueryBuilder &QueryBuilder::count(CountOption option)
{
    m_count = option;
    return *this;
}

HttpRequest QueryBuilder::request() const
{
    HttpRequest request;
    request.path = QStringLiteral("/rest/v1/") + QueryParams::encode(m_table);

    QueryParams params;
    // A read always names its columns, * by default; a write does so only after select().
    if (m_kind == Kind::Select || m_columns)
        params.append(QStringLiteral("select"), m_columns.value_or(QStringLiteral("*")));
    // Works on a copy, so request() stays const and can be called repeatedly; the order terms
    // become a single comma-joined parameter.
    QueryParams rest = m_params;
    if (!m_order.isEmpty())
        rest.set(QStringLiteral("order"), m_order.join(u','));
    const QString tail = rest.encoded();
    request.query = params.encoded();
    // The ampersand goes in only between two non-empty halves: an insert without select() has
    // nothing before it.
    if (!tail.isEmpty())
        request.query += (request.query.isEmpty() ? QString() : QStringLiteral("&")) + tail;

    QByteArrayList prefer;
    switch (m_kind) {
    case Kind::Select: request.method = "GET"; break;
    case Kind::Insert: request.method = "POST"; break;
    case Kind::Upsert:
        request.method = "POST";
        prefer.append(m_resolution.toLatin1());
        break;
    case Kind::Update: request.method = "PATCH"; break;
    case Kind::Delete: request.method = "DELETE"; break;
    }
    if (m_kind != Kind::Select)
        prefer.append(m_columns ? "return=representation" : "return=minimal");
    if (m_count)
        prefer.append("count=" + countName(*m_count));
    // All preferences share one header, for example
    // resolution=merge-duplicates,return=representation,count=exact.
    if (!prefer.isEmpty())
        request.headers.emplaceBack("Prefer", prefer.join(','));
    // With this type the backend itself insists on one row; its refusal reaches the caller through
    // the status check in run().
    if (m_single)
        request.headers.emplaceBack("Accept", singleObjectType);
    if (m_body) {
        request.headers.emplaceBack("Content-Type", "application/json");
        request.body = QByteArray::fromStdString(m_body->dump());
    }
    return request;
}

QCoro::Task<QueryResult> QueryBuilder::run(BackendClient *client, HttpRequest request, bool maybeSingle)
{
    const HttpReply reply = co_await client->send(std::move(request));
    // Checked before parsing, since an error body is for fromReply() to interpret and need not be
    // JSON.
    if (!reply.isSuccess())
        throw PostgrestException::fromReply(reply.status, reply.reasonPhrase, reply.body);
    QueryResult result;
    result.data = parseBody(reply);
    if (maybeSingle)
        result.data = singleRowOrNull(result.data);
    result.count = totalFromContentRange(reply.header("Content-Range"));
    co_return result;
}

QCoro::Task<QueryResult> QueryBuilder::executeWithCount() const
{
    // Not a coroutine itself: request() is evaluated now and its result moves into run()'s frame,
    // so nothing refers to this builder after the return.
    return run(m_client, request(), m_maybeSingle);
}

QCoro::Task<Json> QueryBuilder::runForData(BackendClient *client, HttpRequest request, bool maybeSingle)
{
    QueryResult result = co_await run(client, std::move(request), maybeSingle);
    co_return std::move(result.data);
}

QCoro::Task<Json> QueryBuilder::execute() const
{
    return runForData(m_client, request(), m_maybeSingle);
}

QCoro::Task<QByteArray> QueryBuilder::runForText(BackendClient *client, HttpRequest request)
{
    auto sent = client->sendForText(std::move(request));
    // Not const, unlike in run(), so that the body can be moved out below instead of copied.
    HttpReply reply = co_await sent;
    if (!reply.isSuccess())
        throw PostgrestException::fromReply(reply.status, reply.reasonPhrase, reply.body);
    co_return std::move(reply.body);
}

QCoro::Task<QByteArray> QueryBuilder::executeText() const
{
    return runForText(m_client, request());
}

} // namespace orvek
