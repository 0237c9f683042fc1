#pragma once

#include "backend/backend_config.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"

namespace orvek::backend::storage {

// /storage/v1/object/<bucket>/<path> (and .../public/<bucket>/<path>):
// GET reads (the buckets are public: images are shown by address), POST/PUT
// upload a picture for a signed-in member into its own store's folder (the
// first path segment is the store id); "x-upsert: true" replaces an existing
// object. POST .../list/<bucket> lists and DELETE .../<bucket> removes (see
// bucket_operations.h).
HttpResponse handleStorage(db::Database &db, const BackendConfig &config, const HttpRequest &request,
                           const QString &rest);

} // namespace orvek::backend::storage
