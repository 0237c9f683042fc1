/*
 * Checks the body's shape before reading its text, so a missing or non-string "message" gives
 * nothing instead of a JSON type exception.
 */
#include "core/exceptions/error_message.h"

#include "json/ordered_json.h"

namespace orvek {

std::optional<QString> errorBodyMessage(const Json &body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto message = body.find("message");
    if (message == body.end() || !message->is_string())
        return std::nullopt;
    return QString::fromStdString(message->get<std::string>());
}

} // namespace orvek
