/*
 * Decides whether a caller may change pictures, and words the refusal when not. pictureKind sorts
 * a path into a kind, writersOf gives the rule for that kind, and refusedWriter holds the member
 * against it for each path, after refusedSession has let the caller through. Whether a path lies
 * in the caller's own store is not checked here: the code that calls it must do so.
 */
#include "backend/storage/storage_rights.h"

#include "backend/rights/member_access.h"
#include "backend/rights/refusal.h"
#include "backend/schema/value_codec.h"
#include "backend/storage/storage_files.h"

namespace orvek::backend::storage {

namespace {

// The id a floor plan's name starts with, when it starts with one.
bool startsWithId(const QString &name)
{
    constexpr qsizetype kUuidLength = 36;
    // The size test comes first, since at(36) needs a 37th character.
    return name.size() > kUuidLength && name.at(kUuidLength) == QLatin1Char('-')
           && schema::isUuid(name.left(kUuidLength).toStdString());
}

const char *pictureName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Product: return "a product's picture";
    case PictureKind::StoreLogo: return "the store's logo";
    case PictureKind::FloorPlan: return "a floor plan's picture";
    case PictureKind::StorePicture: return "the store's pictures";
    }
    return "the store's pictures";
}

} // namespace

PictureKind pictureKind(const ObjectPath &path)
{
    if (path.bucket == QLatin1String("product-assets"))
        return PictureKind::Product;
    if (path.segments.size() != 2)
        return PictureKind::StorePicture;
    const QString &name = path.segments.at(1);
    // Tested before the floor plan: a store id that is a UUID would make "<store>-logo.png" look
    // like a floor plan's name as well.
    if (name.startsWith(path.segments.front() + QLatin1Char('-')))
        return PictureKind::StoreLogo;
    return startsWithId(name) ? PictureKind::FloorPlan : PictureKind::StorePicture;
}

rights::Rule writersOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Product: return rights::anyOf({"catalog.product.create", "catalog.product.edit"});
    case PictureKind::FloorPlan: return rights::anyOf({"restaurant.floor.create", "restaurant.floor.edit"});
    case PictureKind::StoreLogo:
    case PictureKind::StorePicture: return rights::code("store.settings.edit");
    }
    return rights::code("store.settings.edit");
}

std::optional<HttpResponse> refusedSession(db::Database &db, const Caller &caller)
{
    if (caller.anonymous())
        return storageError(401, "Unauthorized", "Unauthorized: sign-in required");
    rights::MemberAccess member(db, caller);
    // Only a member whose standing is gone is refused here; a caller who is no member passes and
    // meets the later checks.
    if (member.isMember() && !member.meets(rights::anyMember()))
        return storageError(401, "InvalidJWT",
                            "Unauthorized: the session has ended, or its member was removed or deactivated");
    return std::nullopt;
}

std::optional<HttpResponse> refusedWriter(db::Database &db, const Caller &caller, const std::vector<ObjectPath> &paths,
                                          const std::string &verb)
{
    if (auto refusal = refusedSession(db, caller))
        return refusal;
    if (!caller.hasStore())
        return storageError(403, "Unauthorized", "new row violates row-level security policy");
    rights::MemberAccess member(db, caller);
    // The first path the member has no right to refuses them all, so nothing is changed in part.
    // An empty list needs only the session and a store.
    for (const ObjectPath &path : paths) {
        const PictureKind kind = pictureKind(path);
        const rights::Rule writers = writersOf(kind);
        if (!member.meets(writers))
            return storageError(403, "permission_denied",
                                rights::refusal(writers, verb + " " + pictureName(kind)).what());
    }
    return std::nullopt;
}

} // namespace orvek::backend::storage
