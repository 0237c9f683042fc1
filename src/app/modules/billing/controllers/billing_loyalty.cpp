// Loyalty at checkout: the attached customer's membership and the points the
// sale earns.
#include "modules/billing/controllers/billing_controller.h"

#include "helpers/storages/secure_storage.h"
#include "modules/loyalty_memberships/services/loyalty_memberships_services.h"
#include "platform/backend_client/backend_client.h"

#include <QDebug>
#include <cmath>

namespace orvek {

// No membership becomes an invalid QVariant, so a reader has to test for validity before using the
// value.
QVariant BillingController::loyaltyMembershipVariant() const
{
    return loyaltyMembership_ ? QVariant::fromValue(*loyaltyMembership_) : QVariant();
}

// An empty id, an uninitialized client, an empty list and a caught exception all end in nullopt,
// so a caller cannot tell a failed read from a customer without a membership.
QCoro::Task<std::optional<LoyaltyMembershipsModel>> BillingController::getLoyaltyForCustomer(QString customerId)
{
    if (customerId.isEmpty() || !BackendClient::isInitialized())
        co_return std::nullopt;
    try {
        const LoyaltyMembershipsServices services(BackendClient::instance());
        auto read = services.getLoyaltyMembershipDetailsByCustomerId(customerId);
        const auto memberships = co_await read;
        if (memberships && !memberships->isEmpty())
            co_return memberships->first(); // whatever its status
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error fetching loyalty for customer: " << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<> BillingController::updateCustomerLoyalty()
{
    // The pointer turns null if the controller is destroyed while a co_await is suspended. It is
    // tested after the waits, before any member is touched again.
    QPointer<BillingController> self(this);
    try {
        const QString customerId = customerId_;
        if (customerId.isEmpty()) {
            loyaltyMembership_.reset();
            earnedPoints_ = 0;
            emit customerChanged();
            co_return;
        }
        auto read = getLoyaltyForCustomer(customerId);
        auto membership = co_await read;
        if (!self)
            co_return;
        // Read with each customer: the points shown say why a sale earns nothing.
        if (BackendClient::isInitialized()) {
            const LoyaltyMembershipsServices services(BackendClient::instance());
            auto ruleRead = services.hasActiveEarnRule();
            const std::optional<bool> earns = co_await ruleRead;
            if (!self)
                co_return;
            // No answer counts as earning; only a definite false from the rule read marks the
            // store as giving no points.
            storeEarnsPoints_ = earns.value_or(true);
        }
        loyaltyMembership_ = std::move(membership);
        // Without a membership the points are zero and no calculation is requested.
        if (!loyaltyMembership_) {
            earnedPoints_ = 0;
        } else {
            auto earned = calculateEarnedPoints();
            co_await earned;
        }
        if (self)
            emit customerChanged();
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error updating customer loyalty: " << error.what();
    }
}

// The grand total less tax and less the amount on the points line, never below zero. A total of
// 118 with 18 tax and 20 paid in points leaves 80; with 120 paid in points it gives 0. Refunds and
// sales without a customer give 0.
double BillingController::earnedPointsEligibleAmount() const
{
    if (context_->isRefund() || customerId_.isEmpty())
        return 0;
    const PaymentLedger &ledger = payment_->ledger();
    const int pointsLine = ledger.pointsLineIndex();
    const double redeemed = pointsLine < 0 ? 0.0 : ledger.lines()[pointsLine].amount;
    const Money eligible = Money::ofDouble(grandTotal_) - Money::ofDouble(totalTax_) - Money::ofDouble(redeemed);
    return eligible.isPositive() ? eligible.toDouble() : 0.0;
}

// updateCustomerLoyalty awaits this, while the payment line methods start it and move on. Their
// callers see the new figure only when customerChanged is emitted here.
QCoro::Task<> BillingController::calculateEarnedPoints()
{
    QPointer<BillingController> self(this);
    try {
        auto storeRead = SecureStorage::getStoreId();
        const std::optional<QString> storeId = co_await storeRead;
        if (!self)
            co_return;
        // Zero stands unless every condition below holds, and it is published like a calculated
        // figure.
        int earned = 0;
        if (storeId && !storeId->isEmpty() && !context_->isRefund() && !customerId_.isEmpty() && BackendClient::isInitialized()) {
            const LoyaltyMembershipsServices services(BackendClient::instance());
            auto calculate = services.calculateEarnedPoints(*storeId, earnedPointsEligibleAmount());
            const double points = co_await calculate;
            if (!self)
                co_return;
            // Fractions are dropped, not rounded: 12.9 points become 12.
            earned = static_cast<int>(std::trunc(points));
        }
        earnedPoints_ = earned;
        emit customerChanged();
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error calculating earned points: " << error.what();
        // A failed calculation resets the points, so the figure of an earlier amount does not stay
        // on show.
        if (self) {
            earnedPoints_ = 0;
            emit customerChanged();
        }
    }
}

} // namespace orvek
