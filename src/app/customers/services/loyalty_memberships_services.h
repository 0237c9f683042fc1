#pragma once

#include "customers/models/loyalty_memberships_model.h"
#include "money/money.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Loyalty memberships and the points a sale earns.
class LoyaltyMembershipsServices
{
public:
    explicit LoyaltyMembershipsServices(BackendClient &client);

    // Every membership of the customer, whatever its status.
    QCoro::Task<std::optional<QList<LoyaltyMembershipsModel>>> getLoyaltyMembershipDetailsByCustomerId(
        QString customerId) const;
    // The active membership with this member code (an empty list when none).
    QCoro::Task<std::optional<QList<LoyaltyMembershipsModel>>> getLoyaltyMembershipDetailsById(QString memberCode) const;
    // The backend's count of points the amount earns; 0 on any failure.
    QCoro::Task<double> calculateEarnedPoints(QString storeId, Money amount) const;
    // Whether the signed-in store turns sales into points at all (an active earning
    // rule); nothing when it cannot be read.
    QCoro::Task<std::optional<bool>> hasActiveEarnRule() const;

private:
    BackendClient *client_;
};

} // namespace orvek
