#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"

namespace orvek::backend {
namespace rights { class MemberAccess; }

namespace rest {

// What one write over /rest/v1/<table> may carry. A shop's screens write a
// few rows at a time (a role's grants, a product's prices are the most, a few
// hundred); a catalogue comes in through the product import, which has its
// own path. Past these a write is refused with 413 before anything is written,
// so that no one request holds the database for minutes.
constexpr qsizetype kMaxTableWriteBytes = 4 * 1024 * 1024;
constexpr size_t kMaxRowsPerWrite = 10000;

// GET/HEAD/POST/PATCH/DELETE on /rest/v1/<table>, inside the request's
// transaction, within the member's rights. Throws ApiError for refusals.
HttpResponse handleTable(db::Database &db, const Caller &caller, rights::MemberAccess &member,
                         const HttpRequest &request, const std::string &tableName);

} // namespace rest
} // namespace orvek::backend
