#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"

namespace orvek::backend::rest {

// GET/HEAD/POST/PATCH/DELETE on /rest/v1/<table>, inside the request's
// transaction. Throws ApiError for refusals.
HttpResponse handleTable(db::Database &db, const Caller &caller, const HttpRequest &request,
                         const std::string &tableName);

} // namespace orvek::backend::rest
