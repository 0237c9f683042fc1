#include "backend/storage/storage_rights.h"

#include "backend/rights/member_access.h"
#include "backend/rights/refusal.h"
#include "backend/storage/storage_files.h"

namespace orvek::backend::storage {

std::optional<HttpResponse> refusedSession(db::Database &db, const Caller &caller)
{
    if (caller.anonymous())
        return storageError(401, "Unauthorized", "Unauthorized: sign-in required");
    rights::MemberAccess member(db, caller);
    if (member.isMember() && !member.meets(rights::anyMember()))
        return storageError(401, "InvalidJWT",
                            "Unauthorized: the session has ended, or its member was removed or deactivated");
    return std::nullopt;
}

std::optional<HttpResponse> refusedWriter(db::Database &db, const Caller &caller, const QString &bucket,
                                          const std::string &action)
{
    if (auto refusal = refusedSession(db, caller))
        return refusal;
    if (!caller.hasStore())
        return storageError(403, "Unauthorized", "new row violates row-level security policy");
    if (bucket != QLatin1String("product-assets"))
        return std::nullopt;
    const rights::Rule editors = rights::anyOf({"catalog.product.create", "catalog.product.edit"});
    rights::MemberAccess member(db, caller);
    if (member.meets(editors))
        return std::nullopt;
    return storageError(403, "permission_denied", rights::refusal(editors, action).what());
}

} // namespace orvek::backend::storage
