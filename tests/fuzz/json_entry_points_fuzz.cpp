// Feeds arbitrary text to every place the local backend parses or walks JSON
// from outside: request bodies of tables, procedures and server functions
// (the bill request), JSON-valued filter operands (eq on a json column, cs,
// cd, ov), text-search queries, array literals, stored json columns read back
// and layout documents. Refusals must be ApiError or json_limits::TooDeep;
// anything else escaping, a crash or a sanitizer report is a bug. Deep nesting
// is what this is after: the first byte picks the entry point, and a second
// byte of 0xFF asks for the rest to be wrapped in thousands of brackets.
#include "backend/functions/bill_request.h"
#include "backend/http/api_error.h"
#include "backend/rest/array_literal.h"
#include "backend/rest/json_containment.h"
#include "backend/rest/query_parser.h"
#include "backend/rest/text_search.h"
#include "backend/rpc/call_arguments.h"
#include "backend/schema/value_codec.h"
#include "printing/json_limits.h"
#include "printing/layout/layout_sanitizer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace orvek;
using namespace orvek::backend;
using Json = nlohmann::ordered_json;

namespace {

std::string deepened(std::string text)
{
    const std::string open(5000, '['), close(5000, ']');
    return open + text + close;
}

// What answering with the value does to it (answers replace bytes that are not UTF-8).
void walk(const Json &value)
{
    (void)value.dump(-1, ' ', false, Json::error_handler_t::replace);
    const Json copy = value;
    (void)(copy == value);
}

void run(std::uint8_t selector, const std::string &text)
{
    switch (selector % 10) {
    case 0: { // a request body, as tables and storage read it
        const Json body = json_limits::parse(text);
        if (!body.is_discarded())
            walk(body);
        break;
    }
    case 1: { // a procedure's or server function's body
        HttpRequest request;
        request.method = "POST";
        request.body = QByteArray::fromStdString(text);
        walk(rpc::functionBody(request));
        const rpc::Procedure procedure{{}, {}, rpc::Parameters{{"p_x", schema::ColumnType::Json},
                                                                  {"p_amount", schema::ColumnType::Numeric}}};
        walk(rpc::procedureCall("fuzz", procedure, request).arguments);
        break;
    }
    case 2: { // the bill request
        const Json body = json_limits::parse(text);
        if (!body.is_discarded())
            functions::readBillRequest(body);
        break;
    }
    case 3: { // eq on a json column
        const schema::Column column{"data", schema::ColumnType::Json};
        walk(schema::filterOperand(column, text));
        break;
    }
    case 4: { // cs, cd, ov
        const Json operand = rest::containmentOperand(text);
        rest::jsonContains(operand, operand);
        rest::jsonOverlaps(operand, operand);
        break;
    }
    case 5: // fts and its kin
        for (const auto mode : {rest::TextSearchMode::Query, rest::TextSearchMode::Plain, rest::TextSearchMode::Phrase,
                                rest::TextSearchMode::Web})
            rest::TextQuery::parse(mode, text).matches(text);
        break;
    case 6:
        rest::parseArrayLiteral(text);
        break;
    case 7: // a stored json column read back
        walk(schema::storedJson(Json(text)));
        break;
    case 8: { // a layout document
        const Json document = json_limits::parse(text);
        if (!document.is_discarded())
            printing::layout::sanitizeBlockSchema(document);
        break;
    }
    default: { // a whole query string
        const QueryItems items = decodeQuery(QByteArray::fromStdString(text));
        rest::parseReadQuery(items);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    std::string text(reinterpret_cast<const char *>(data) + 2, size - 2);
    if (data[1] == 0xFF)
        text = deepened(text);
    try {
        run(data[0], text);
    } catch (const ApiError &) {
        // refused as a bad request: fine
    } catch (const json_limits::TooDeep &) {
        // refused as nested too deeply: fine
    } catch (const std::exception &error) {
        std::fprintf(stderr, "escaped: %s\n", error.what());
        std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
