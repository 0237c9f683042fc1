/*
 * Converts floor records to and from JSON, field by field, and derives the address a plan picture
 * loads from. The JSON keys in the two directions must stay the same for a record to survive a
 * round trip.
 */
#include "restaurant/models/floors_model.h"

#include "core/image/picture_address.h"

namespace orvek {

QString FloorsModel::planImageAddress() const
{
    return pictureAddress(planImageText());
}

FloorsModel FloorsModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "FloorsModel");
    // The values fill the struct by position, in the order its fields are declared. Reordering the
    // fields without this list could swap two texts, such as id and store_id, and still compile.
    return FloorsModel{text(o, "id"),          text(o, "store_id"),     text(o, "name"),
                       boolean(o, "is_active"), text(o, "plan_image_url"), integer(o, "canvas_w"),
                       integer(o, "canvas_h"),  dateTime(o, "created_at"), dateTime(o, "updated_at")};
}

Json FloorsModel::toJson() const
{
    using jsonfield::value;
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"name", value(name)},
                {"is_active", value(isActive)},
                {"plan_image_url", value(planImageUrl)},
                {"canvas_w", value(canvasW)},
                {"canvas_h", value(canvasH)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
}

QList<FloorsModel> floorsModelFromJson(const std::string &text)
{
    return parseModelList<FloorsModel>(text);
}

} // namespace orvek
