/*
 * Tells a missing permission apart from other backend failures and handles it as an answer to the
 * member. Detection needs both the status and the code to match, for table calls and function
 * calls alike. A match leads to a toast and a notice to the session, and the write helper then
 * only logs it, without sending an error record.
 */
#include "core/exceptions/permission_refusal.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "core/exceptions/error_message.h"
#include "core/exceptions/service_failure.h"
#include "platform/backend_client/backend_exceptions.h"

namespace orvek {

namespace permission_refusal_detail {

constexpr int forbidden = 403;
constexpr const char *insufficientPrivilege = "42501";

} // namespace permission_refusal_detail

std::optional<QString> permissionRefusal(const std::exception &error)
{
    using namespace permission_refusal_detail;
    if (const auto *table = dynamic_cast<const PostgrestException *>(&error)) {
        if (table->status() == forbidden && table->code() == QLatin1String(insufficientPrivilege))
            return table->message();
    } else if (const auto *function = dynamic_cast<const FunctionException *>(&error)) {
        const Json &body = function->details();
        // value() throws on a non-object, hence the check before it. The code must be the text
        // "42501"; a number 42501 does not match.
        if (function->status() == forbidden && body.is_object() && body.value("code", Json()) == insufficientPrivilege)
            return errorBodyMessage(body);
    }
    return std::nullopt;
}

bool showPermissionRefusal(const std::exception &error)
{
    const std::optional<QString> message = permissionRefusal(error);
    if (!message)
        return false;
    Messenger::instance().toast(*message, Messenger::Error);
    // The backend reads the role's grants anew on every call; the screens showed
    // what the member was allowed before, so they read them anew too.
    if (Session *member = ControllerRegistry::instance().session())
        member->noteRefusal();
    return true;
}

void showRefusalOrReport(const QString &operation, const std::exception &error)
{
    // The test itself shows the toast and notifies the session, so it must run once per failure.
    if (showPermissionRefusal(error))
        logServiceFailure(operation, error);
    else
        reportServiceFailure(operation, error);
}

} // namespace orvek
