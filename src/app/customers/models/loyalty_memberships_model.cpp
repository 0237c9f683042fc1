/*
 * Reads and writes a loyalty membership as JSON, one key per member, with the same keys in both
 * directions. Absent values stay unset in the record, so deciding what an unknown balance or date
 * looks like is left to the code that shows it.
 */
#include "customers/models/loyalty_memberships_model.h"

namespace orvek {

LoyaltyMembershipsModel LoyaltyMembershipsModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    LoyaltyMembershipsModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    m.customerId = text(json, "customer_id");
    m.memberCode = text(json, "member_code");
    m.status = text(json, "status");
    m.pointsBalance = integer(json, "points_balance");
    m.lifetimePoints = integer(json, "lifetime_points");
    // Times are kept as dateTime returns them; unlike CustomerModel, no conversion to UTC is added
    // here.
    m.joinedAt = dateTime(json, "joined_at");
    m.lastActivityAt = dateTime(json, "last_activity_at");
    m.createdAt = dateTime(json, "created_at");
    m.updatedAt = dateTime(json, "updated_at");
    return m;
}

Json LoyaltyMembershipsModel::toJson() const
{
    using jsonfield::value;
    // A member added to the record needs a line both here and in fromJson, or it is lost on the
    // round trip.
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"customer_id", value(customerId)},
                {"member_code", value(memberCode)},
                {"status", value(status)},
                {"points_balance", value(pointsBalance)},
                {"lifetime_points", value(lifetimePoints)},
                {"joined_at", value(joinedAt)},
                {"last_activity_at", value(lastActivityAt)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
}

QList<LoyaltyMembershipsModel> loyaltyMembershipsModelFromJson(const std::string &text)
{
    return parseModelList<LoyaltyMembershipsModel>(text);
}

} // namespace orvek
