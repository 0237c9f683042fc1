/*
 * Turns an HTTP request into the arguments of a procedure or function, plus the query items that
 * shape a procedure's result. GET and HEAD calls take their arguments from the query string; other
 * methods take them from a JSON body. When a procedure declares its parameters, names are matched
 * against them and values converted to their types; otherwise arguments pass through as sent.
 * Input that does not fit is refused with an ApiError before any handler sees it.
 */
#include "backend/rpc/call_arguments.h"

#include "backend/http/api_error.h"
#include "backend/schema/value_codec.h"
#include "printing/json_limits.h"

#include <algorithm>

namespace orvek::backend::rpc {

using Json = nlohmann::ordered_json;

namespace call_arguments_detail {

// Keys that shape a result, never arguments, on a GET.
bool shapesResult(const std::string &key)
{
    // Used only for procedures without a signature. Where parameters are declared, their names
    // decide, so a parameter called "limit" would be an argument.
    static const std::vector<std::string> reserved = {"select", "order", "limit", "offset", "or", "and",
                                                      "not.or", "not.and", "apikey"};
    return std::find(reserved.begin(), reserved.end(), key) != reserved.end();
}

// The request body as a JSON object; an empty body is an empty object.
Json bodyObject(const HttpRequest &request)
{
    if (request.body.trimmed().isEmpty())
        return Json::object();
    Json body = json_limits::parse(std::string_view(request.body.constData(), size_t(request.body.size())));
    // Tested before the object check, which a discarded value would fail as well, so that
    // malformed text gets its own message.
    if (body.is_discarded())
        throw errors::invalidBody("Empty or invalid json");
    if (!body.is_object())
        throw errors::invalidBody("The request body must be a JSON object");
    return body;
}

const Parameter *declared(const Parameters &parameters, const std::string &name)
{
    for (const auto &parameter : parameters)
        if (parameter.name == name)
            return &parameter;
    return nullptr;
}

// Answers in the form PostgREST uses for an unknown function. The given names are sorted, so a
// body with b and a reads "(a, b)", while the hint keeps the declared order.
[[noreturn]] void noSuchSignature(const std::string &procedure, const Parameters &parameters, const Json &arguments)
{
    std::vector<std::string> given;
    for (const auto &[key, value] : arguments.items())
        given.push_back(key);
    std::sort(given.begin(), given.end());
    std::string givenList, declaredList;
    for (const auto &key : given)
        givenList += (givenList.empty() ? "" : ", ") + key;
    for (const auto &parameter : parameters)
        declaredList += (declaredList.empty() ? "" : ", ") + parameter.name;
    throw ApiError(404, "PGRST202",
                   "Could not find the function public." + procedure + "(" + givenList + ") in the schema cache",
                   nullptr, "Perhaps you meant to call the function public." + procedure + "(" + declaredList + ")");
}

// Numbers and flags also come as their texts (as Postgres reads them); a text
// parameter takes only a text.
Json converted(const Parameter &parameter, const Json &value)
{
    // Null is accepted for any type, and a JSON parameter takes its value unchanged.
    if (value.is_null() || parameter.type == schema::ColumnType::Json)
        return value;
    // The number 5 sent for a text parameter is refused, not turned into "5".
    if (parameter.type == schema::ColumnType::Text && !value.is_string())
        throw errors::invalidInput("text", value.dump());
    // A temporary column with the parameter's name and type lets the codec for table values do the
    // work. Going to storage form and back gives the handler the same representation a stored
    // value would have.
    const schema::Column column{parameter.name, parameter.type};
    return schema::fromStorage(column, schema::toStorage(column, value));
}

// A GET argument is always text; a json parameter reads it as JSON.
Json fromText(const Parameter &parameter, const std::string &text)
{
    // The text is wrapped as a JSON string, so it follows the same conversion as a value from a
    // body.
    if (parameter.type != schema::ColumnType::Json)
        return converted(parameter, Json(text));
    Json parsed = json_limits::parse(text);
    if (parsed.is_discarded())
        throw errors::invalidInput("json", text);
    return parsed;
}

} // namespace call_arguments_detail

ProcedureCall procedureCall(const std::string &name, const Procedure &procedure, const HttpRequest &request)
{
    using namespace call_arguments_detail;
    ProcedureCall call;
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (!procedure.parameters) {
        // Registered without a signature (test additions): arguments as sent.
        if (get) {
            // A key that is repeated keeps its last value here, because each assignment overwrites
            // the one before.
            for (const auto &item : request.queryItems()) {
                if (shapesResult(item.first))
                    call.resultQuery.push_back(item);
                else
                    call.arguments[item.first] = item.second;
            }
        } else {
            call.arguments = bodyObject(request);
            call.resultQuery = request.queryItems();
        }
        return call;
    }
    const Parameters &parameters = *procedure.parameters;
    if (get) {
        for (const auto &item : request.queryItems()) {
            const Parameter *parameter = declared(parameters, item.first);
            // The first item with a parameter's name becomes the argument. A repeat, like any
            // undeclared name, goes to the result query, so a result filter can share its name
            // with a parameter.
            if (parameter && !call.arguments.contains(item.first))
                call.arguments[item.first] = fromText(*parameter, item.second);
            else
                call.resultQuery.push_back(item);
        }
        return call;
    }
    const Json body = bodyObject(request);
    // One undeclared key refuses the whole call, and the error lists all the keys sent. Declared
    // parameters that are absent are not reported here.
    for (const auto &[key, value] : body.items()) {
        const Parameter *parameter = declared(parameters, key);
        if (!parameter)
            noSuchSignature(name, parameters, body);
        call.arguments[key] = converted(*parameter, value);
    }
    call.resultQuery = request.queryItems();
    return call;
}

Json functionBody(const HttpRequest &request)
{
    // A form upload is read by its function from the raw body; the JSON rules do not apply.
    if (request.header("Content-Type").trimmed().toLower().startsWith("multipart/form-data"))
        return Json::object();
    Json body = call_arguments_detail::bodyObject(request);
    // Query items stand in for the body only on a GET without one. They arrive as text: "?id=5"
    // gives the string "5", and the last of several equal keys wins.
    if (request.body.trimmed().isEmpty() && request.method == "GET")
        for (const auto &[key, value] : request.queryItems())
            body[key] = value;
    return body;
}

} // namespace orvek::backend::rpc
