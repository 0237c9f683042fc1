#pragma once

#include "backend/backend_config.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"

namespace orvek::backend::storage {

// POST /storage/v1/object/list/<bucket> {"prefix", "limit", "offset",
// "sortBy": {"column", "order"}, "search"}: the files and folders directly
// inside the folder `prefix`, as a member may see them: only its own store's
// folder (listing the root shows just that folder; another store's folder
// lists as empty). Folders have a null id, dates and metadata.
HttpResponse listObjects(db::Database &db, const BackendConfig &config, const HttpRequest &request,
                         const QString &bucket);

// DELETE /storage/v1/object/<bucket> {"prefixes": [paths]}: removes the
// objects (not folders) at those paths inside the member's own store folder
// and answers with the removed ones; other paths are left alone. A malformed
// path refuses the whole request before anything is removed. Removing needs
// what uploading to the bucket needs (storage_rights.h).
HttpResponse removeObjects(db::Database &db, const BackendConfig &config, const HttpRequest &request,
                           const QString &bucket);

} // namespace orvek::backend::storage
