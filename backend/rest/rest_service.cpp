/*
 * Answers one HTTP request on a table: it resolves the table, checks the member's rights through
 * the gate, then hands the work to Reader or Writer. Writes yield rowids, and written() turns
 * those into the answer, reading the rows back when the caller wants them or asked for a single
 * object. Reads go out as JSON text as it was written, without building a JSON tree. In each
 * branch the rights check comes before the body is parsed or the database is touched, and that
 * order must stay.
 */
#include "backend/rest/rest_service.h"
#include "backend/http/api_error.h"
#include "backend/rest/access.h"
#include "backend/rest/prefer.h"
#include "backend/rest/query_parser.h"
#include "backend/rest/reader.h"
#include "backend/rest/writer.h"
#include "backend/rights/table_gate.h"
#include "printing/json_limits.h"

#include <QString>

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

namespace {

constexpr const char *kObjectType = "application/vnd.pgrst.object+json; charset=utf-8";

// The size is checked before parsing, so an oversized body costs no parse; exactly
// kMaxTableWriteBytes still passes. Text that does not parse and bare values such as 5 or "a" get
// the same refusal, so callers can count on an object or an array.
json parseBody(const HttpRequest &request)
{
    if (request.body.size() > kMaxTableWriteBytes)
        throw errors::payloadTooLarge(request.body.size(), kMaxTableWriteBytes);
    json body = json_limits::parse(std::string_view(request.body.constData(), size_t(request.body.size())));
    if (body.is_discarded() || !(body.is_object() || body.is_array()))
        throw errors::invalidBody("Empty or invalid json");
    return body;
}

// The answer with rows: an array, or the single object the Accept header asked for.
HttpResponse rowsResponse(int status, json rows, const RequestOptions &options)
{
    if (options.singular) {
        if (rows.size() != 1)
            throw ApiError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                           "The result contains " + std::to_string(rows.size()) + " rows");
        return HttpResponse::json(status, rows[0], kObjectType);
    }
    return HttpResponse::json(status, rows);
}

// The answer's body is the text as it was written, handed over without a copy.
HttpResponse rowsTextResponse(int status, ReadText &rows, const RequestOptions &options)
{
    if (options.singular) {
        if (rows.rows != 1)
            throw ApiError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                           "The result contains " + std::to_string(rows.rows) + " rows");
        // The row's object is cut out of the array's text by its byte positions, so nothing is
        // parsed again. The row count checked above guarantees that firstRow describes a real row.
        const auto [begin, end] = rows.firstRow;
        return HttpResponse::jsonText(status, rows.json.mid(qsizetype(begin), qsizetype(end - begin)), kObjectType);
    }
    return HttpResponse::jsonText(status, std::move(rows.json));
}

// The column names in the order sent, trimmed: "store_id, sku," gives store_id and sku. An empty
// value gives an empty list.
std::vector<std::string> onConflictColumns(const HttpRequest &request)
{
    std::vector<std::string> columns;
    const QString value = QString::fromStdString(request.queryValue("on_conflict"));
    for (const QString &c : value.split(',', Qt::SkipEmptyParts))
        columns.push_back(c.trimmed().toStdString());
    return columns;
}

HttpResponse read(db::Database &db, const Caller &caller, const HttpRequest &request, const schema::Table &table,
                  const RequestOptions &options, rights::TableGate &gate)
{
    ReadQuery query = parseReadQuery(request.queryItems());
    gate.checkRead(query);
    // The Range header's paging changes the query itself, so it must be applied before the reader
    // runs and before the offset is taken for Content-Range.
    pageByRange(query, options);
    Reader reader(db, caller, query);
    ReadText result = reader.readText(table, options.countExact);
    const std::int64_t offset = query.top.offset.value_or(0);
    const size_t count = result.rows;
    // Partial is known only when a count was asked for. With a total of 25, rows 0 to 9 give 206
    // because 10 < 25, and the last five at offset 20 give 206 because the offset is above 0.
    // Without a count the status is 200 even for a page.
    const bool partial = result.total && (offset > 0 || std::int64_t(count) < *result.total);
    HttpResponse response = rowsTextResponse(partial ? 206 : 200, result, options);
    response.setHeader("Content-Range", QByteArray::fromStdString(contentRange(offset, count, result.total)));
    // HEAD runs the whole read, so its status and Content-Range match those of a GET; just the
    // body is dropped.
    if (request.method == "HEAD")
        response.body.clear();
    return response;
}

HttpResponse written(db::Database &db, const Caller &caller, const HttpRequest &request, const schema::Table &table,
                     const RequestOptions &options, const std::vector<std::int64_t> &rowids, int status,
                     json preRead = nullptr)
{
    if (!options.representation && !options.singular) {
        HttpResponse response = HttpResponse::empty(status == 201 ? 201 : 204);
        response.setHeader("Content-Range", QByteArray::fromStdString("*/" + std::to_string(rowids.size())));
        return response;
    }
    json rows = preRead;
    if (rows.is_null()) {
        // The request's query is parsed again for its select list, which shapes the returned rows.
        const ReadQuery query = parseReadQuery(request.queryItems());
        rows = Reader(db, caller, query).readRowids(table, rowids);
    }
    // A single object was asked for but no representation: the one-row rule is still enforced,
    // though the body stays empty.
    if (!options.representation) {
        if (rows.size() != 1)
            throw ApiError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                           "The result contains " + std::to_string(rows.size()) + " rows");
        return HttpResponse::empty(status == 201 ? 201 : 204);
    }
    return rowsResponse(status, std::move(rows), options);
}

} // namespace

HttpResponse handleTable(db::Database &db, const Caller &caller, rights::MemberAccess &member,
                         const HttpRequest &request, const std::string &tableName)
{
    const schema::Table &table = exposedTable(tableName);
    const RequestOptions options = RequestOptions::from(request);
    rights::TableGate gate(table, member);
    if (request.method == "GET" || request.method == "HEAD")
        return read(db, caller, request, table, options, gate);

    if (request.method == "POST") {
        // Ignoring duplicates also counts as an upsert for the rights check, although
        // `insert.upsert` below is set for merging alone.
        const bool upsert = options.mergeDuplicates || options.ignoreDuplicates;
        gate.checkRequest(upsert ? rights::Operation::Upsert : rights::Operation::Insert);
        const json body = parseBody(request);
        if (body.is_array() && body.size() > kMaxRowsPerWrite)
            throw ApiError(413, "PGRST413",
                           "Payload Too Large: one write takes at most " + std::to_string(kMaxRowsPerWrite)
                               + " rows, this one has " + std::to_string(body.size()),
                           nullptr, "Send the rows in several writes, or a catalogue through the product import");
        // No rows to write is still a success, so the writer is skipped and the answer is built
        // from an empty list of rowids.
        if (body.is_array() && body.empty())
            return written(db, caller, request, table, options, {}, 201);
        InsertOptions insert;
        insert.upsert = options.mergeDuplicates;
        insert.ignoreDuplicates = options.ignoreDuplicates;
        insert.onConflict = onConflictColumns(request);
        const auto rowids = Writer(db, caller, &gate).insert(table, body, insert);
        return written(db, caller, request, table, options, rowids, 201);
    }
    if (request.method == "PATCH") {
        gate.checkRequest(rights::Operation::Update);
        const json body = parseBody(request);
        // Just the filters of the query choose the rows to change; the select list comes into play
        // later, in written().
        const ReadQuery query = parseReadQuery(request.queryItems());
        const auto rowids = Writer(db, caller, &gate).update(table, body, query.top.where);
        return written(db, caller, request, table, options, rowids, 200);
    }
    if (request.method == "DELETE") {
        gate.checkRequest(rights::Operation::Delete);
        const ReadQuery query = parseReadQuery(request.queryItems());
        Reader reader(db, caller, query);
        // The rowids are fixed first, and both the read and the removal work from that same list.
        // The rows must be read before the removal, since afterwards their rowids lead nowhere.
        // They are read only if the answer needs them; otherwise `before` stays null and written()
        // returns before looking at it.
        const auto rowids = reader.matchingRowids(table);
        json before = nullptr;
        if (options.representation || options.singular)
            before = reader.readRowids(table, rowids);
        Writer(db, caller, &gate).removeRowids(table, rowids);
        return written(db, caller, request, table, options, rowids, 200, before);
    }
    throw ApiError(405, "PGRST117", "Unsupported HTTP method: " + request.method.toStdString());
}

} // namespace orvek::backend::rest
