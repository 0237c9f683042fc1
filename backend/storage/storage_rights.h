#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"
#include "backend/rights/rule.h"
#include "backend/storage/object_path.h"

#include <optional>
#include <string>
#include <vector>

// Who may use the buckets beyond reading an object by its address: a signed-in
// caller whose session still stands. A session ended since its token was
// issued (signed out, PIN changed, member deactivated or removed) is answered
// 401 here as on REST. Writing (upload) and removing a picture need the right
// of what it pictures, told by where it lies: a product's picture whoever may
// create or edit products, a floor plan's whoever may create or edit floors,
// the store's logo and any other picture of the store whoever may edit the
// store's settings. Listing the store's folder needs only the session.
namespace orvek::backend::storage {

// What a picture under a store's folder shows, by its bucket and name: the
// logo is "<store>/<store>-<file>", a floor plan "<store>/<floor id>-<file>"
// (a fresh id for a floor not saved yet).
enum class PictureKind { Product, StoreLogo, FloorPlan, StorePicture };
PictureKind pictureKind(const ObjectPath &path);
rights::Rule writersOf(PictureKind kind);

// The refusal of a caller without a standing session; nothing when it may go on.
std::optional<HttpResponse> refusedSession(db::Database &db, const Caller &caller);
// The refusal of a caller who may not change every one of these pictures of
// its store; `verb` says what was tried ("upload", "remove").
std::optional<HttpResponse> refusedWriter(db::Database &db, const Caller &caller, const std::vector<ObjectPath> &paths,
                                          const std::string &verb);

} // namespace orvek::backend::storage
