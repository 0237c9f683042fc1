/*
 * Settles which store a procedure works on: the id comes from the session, and the parameter can
 * only confirm it.
 */
#include "backend/rpc/store_parameter.h"

#include "backend/http/api_error.h"

namespace orvek::backend::rpc {

std::string requireOwnStore(const CallContext &context, const char *procedure)
{
    const auto denied = [&] {
        return ApiError(403, "42501", std::string("permission denied for function ") + procedure);
    };
    if (!context.caller.hasStore())
        throw ApiError(401, "42501", std::string("permission denied for function ") + procedure);
    const auto param = context.body.find("p_store_id");
    // Absent or null passes. The type is tested before get, so a number is refused with 403 like
    // another store's id.
    if (param != context.body.end() && !param->is_null()) {
        if (!param->is_string() || param->get<std::string>() != context.caller.storeId)
            throw denied();
    }
    return context.caller.storeId;
}

} // namespace orvek::backend::rpc
