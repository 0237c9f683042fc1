#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"

#include <QString>

#include <optional>
#include <string>

// Who may use the buckets beyond reading an object by its address: a signed-in
// caller whose session still stands. A session ended since its token was
// issued (signed out, PIN changed, member deactivated or removed) is answered
// 401 here as on REST. Writing (upload) and removing follow one rule per
// bucket: product pictures belong to whoever may create or edit products;
// store pictures to every member of the store.
namespace orvek::backend::storage {

// The refusal of a caller without a standing session; nothing when it may go on.
std::optional<HttpResponse> refusedSession(db::Database &db, const Caller &caller);
// The refusal of a member who may not change the bucket's objects; `action`
// names what was tried ("upload to product-assets").
std::optional<HttpResponse> refusedWriter(db::Database &db, const Caller &caller, const QString &bucket,
                                          const std::string &action);

} // namespace orvek::backend::storage
