#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"

namespace orvek::backend {
namespace rights { class MemberAccess; }

namespace rest {

// GET/HEAD/POST/PATCH/DELETE on /rest/v1/<table>, inside the request's
// transaction, within the member's rights. Throws ApiError for refusals.
HttpResponse handleTable(db::Database &db, const Caller &caller, rights::MemberAccess &member,
                         const HttpRequest &request, const std::string &tableName);

} // namespace rest
} // namespace orvek::backend
