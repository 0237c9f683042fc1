/*
 * Asks the backend for loyalty memberships and for what decides the points of a sale. The two
 * membership reads hand readList a query as a callable together with one shared policy. The points
 * and earn-rule calls await the client themselves and turn an exception into a report plus a
 * fallback: 0.0 or nothing. The state shared by the methods is the client pointer, so the client
 * must outlive this object and its running tasks.
 */
#include "customers/services/loyalty_memberships_services.h"

#include "core/services/list_read.h"
#include "money/money_json.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

// These reads renew the session only on a "401" in the refusal's message.
constexpr ListReadPolicy membershipReads{.authText = AuthFailureText::Only401};

} // namespace

LoyaltyMembershipsServices::LoyaltyMembershipsServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<LoyaltyMembershipsModel>>>
LoyaltyMembershipsServices::getLoyaltyMembershipDetailsByCustomerId(QString customerId) const
{
    // The lambda holds copies of the pointer and the id instead of this, so running it needs a
    // live client but no live service object.
    BackendClient *client = client_;
    auto query = [client, customerId]() {
        return client->from(QStringLiteral("loyalty_memberships"))
            .select()
            .eq(QStringLiteral("customer_id"), customerId)
            .execute();
    };
    auto read = readList<LoyaltyMembershipsModel>(QStringLiteral("getLoyaltyMembershipDetailsByCustomerId"), query, membershipReads);
    co_return co_await read;
}

QCoro::Task<std::optional<QList<LoyaltyMembershipsModel>>>
LoyaltyMembershipsServices::getLoyaltyMembershipDetailsById(QString memberCode) const
{
    BackendClient *client = client_;
    // Both conditions must hold, so a code whose membership has another status gives an empty
    // list.
    auto query = [client, memberCode]() {
        return client->from(QStringLiteral("loyalty_memberships"))
            .select()
            .eq(QStringLiteral("status"), QStringLiteral("active"))
            .eq(QStringLiteral("member_code"), memberCode)
            .execute();
    };
    auto read = readList<LoyaltyMembershipsModel>(QStringLiteral("getLoyaltyMembershipDetailsById"), query, membershipReads);
    co_return co_await read;
}

QCoro::Task<double> LoyaltyMembershipsServices::calculateEarnedPoints(QString storeId, Money amount) const
{
    const QString operation = QStringLiteral("calculateEarnedPoints");
    try {
        Json params = Json::object();
        params["p_store_id"] = storeId.toStdString();
        params["p_amount"] = moneyJson(amount);
        auto call = client_->rpc(QStringLiteral("fn_loyalty_calc_points"), params);
        const Json answer = co_await call;
        if (!answer.is_number())
            throw ModelFormatError("the points answer is not a number: " + answer.dump());
        co_return answer.get<double>();
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    // Reached only after the catch; a caller sees the same 0.0 as for an amount that earns
    // nothing.
    co_return 0.0;
}

QCoro::Task<std::optional<bool>> LoyaltyMembershipsServices::hasActiveEarnRule() const
{
    try {
        QueryBuilder rules = client_->from(QStringLiteral("loyalty_earn_rules"));
        // One row is enough for a yes, hence the single column and the limit of 1: one row gives
        // true, an empty list false.
        rules.select(QStringLiteral("store_id")).eq(QStringLiteral("is_active"), true).limit(1);
        auto read = rules.execute();
        const Json answer = co_await read;
        if (!answer.is_array())
            throw ModelFormatError("the earning rules are not a list: " + answer.dump());
        co_return !answer.empty();
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("hasActiveEarnRule"), error);
    }
    // Nothing rather than false keeps a failed read apart from having no active rule.
    co_return std::nullopt;
}

} // namespace orvek
