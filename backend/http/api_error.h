#pragma once

#include "json/ordered_json.h"

#include <stdexcept>
#include <string>

namespace orvek::backend {

// A refusal that reaches the client as PostgREST's error body:
// {"code", "message", "details", "hint"} with the given HTTP status.
class ApiError : public std::runtime_error
{
public:
    ApiError(int status, std::string code, const std::string &message,
             nlohmann::ordered_json details = nullptr, nlohmann::ordered_json hint = nullptr)
        : std::runtime_error(message), m_status(status), m_code(std::move(code)),
          m_details(std::move(details)), m_hint(std::move(hint)) {}

    int status() const { return m_status; }
    const std::string &code() const { return m_code; }

    nlohmann::ordered_json body() const
    {
        return {{"code", m_code}, {"details", m_details}, {"hint", m_hint}, {"message", what()}};
    }

private:
    int m_status;
    std::string m_code;
    nlohmann::ordered_json m_details;
    nlohmann::ordered_json m_hint;
};

// The refusals every part of the backend raises.
namespace errors {
inline ApiError badRequest(const std::string &message, nlohmann::ordered_json details = nullptr)
{
    return ApiError(400, "PGRST100", message, std::move(details));
}
inline ApiError invalidBody(const std::string &message)
{
    return ApiError(400, "PGRST102", message);
}
inline ApiError unknownTable(const std::string &table)
{
    return ApiError(404, "PGRST205", "Could not find the table 'public." + table + "' in the schema cache");
}
inline ApiError unknownColumn(const std::string &table, const std::string &column)
{
    return ApiError(400, "PGRST204", "Could not find the '" + column + "' column of '" + table
                                         + "' in the schema cache");
}
inline ApiError undefinedColumn(const std::string &table, const std::string &column)
{
    return ApiError(400, "42703", "column " + table + "." + column + " does not exist");
}
inline ApiError invalidInput(const std::string &type, const std::string &value)
{
    return ApiError(400, "22P02", "invalid input syntax for type " + type + ": \"" + value + "\"");
}
inline ApiError rowLevelSecurity(const std::string &table)
{
    return ApiError(403, "42501", "new row violates row-level security policy for table \"" + table + "\"");
}
inline ApiError permissionDenied(const std::string &table, bool anonymous)
{
    return ApiError(anonymous ? 401 : 403, "42501", "permission denied for table " + table);
}
// JSON from outside nested deeper than json_limits::kMaxDepth; Postgres
// reports the same condition as 54001.
inline ApiError nestedTooDeeply(const std::string &message)
{
    return ApiError(400, "54001", message);
}
// A body past what one request may carry: the message names both sizes, so
// whoever meets it knows by how much.
inline ApiError payloadTooLarge(long long bodyBytes, long long limitBytes)
{
    return ApiError(413, "PGRST413",
                    "Payload Too Large: the request body has " + std::to_string(bodyBytes)
                        + " bytes, more than the " + std::to_string(limitBytes) + " bytes one request may carry");
}
} // namespace errors

} // namespace orvek::backend
