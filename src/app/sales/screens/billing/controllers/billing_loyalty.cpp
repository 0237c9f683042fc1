// Loyalty at checkout: the attached customer's membership and the points the
// sale earns.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "core/storages/secure_storage.h"

#include <QDebug>
#include <cmath>

namespace orvek {

// Asks for the customer's membership and for whether the store has an earn rule, hands both to
// customer_, and for a member goes on to calculateEarnedPoints. That method prices the sale with
// earnedPointsEligibleAmount, so the amounts and the payment ledger must be up to date when it
// runs. Both coroutines hold a QPointer to the controller and test it after a wait before touching
// its members again.
QCoro::Task<> BillingController::updateCustomerLoyalty()
{
    QPointer<BillingController> self(this);
    try {
        const QString customerId = customer_->customerId();
        if (customerId.isEmpty()) {
            customer_->dropLoyalty();
            co_return;
        }
        auto read = getLoyaltyForCustomer(customerId);
        auto membership = co_await read;
        if (!self)
            co_return;
        // Read with each customer: the points shown say why a sale earns nothing.
        auto ruleRead = customer_->storeHasEarnRule();
        const std::optional<bool> earns = co_await ruleRead;
        if (!self)
            co_return;
        // Only a definite no turns this off: a read that gives no answer counts as a store with an
        // earn rule.
        customer_->setStoreEarnsPoints(earns.value_or(true));
        // Noted before the membership is moved from, as its content can't be relied on afterwards.
        const bool member = membership.has_value();
        customer_->setLoyaltyMembership(std::move(membership));
        if (!member) {
            customer_->setEarnedPoints(0);
        } else {
            auto earned = calculateEarnedPoints();
            co_await earned;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error updating customer loyalty: " << error.what();
    }
}

double BillingController::earnedPointsEligibleAmount() const
{
    if (context_->isRefund() || customer_->customerId().isEmpty())
        return 0;
    const PaymentLedger &ledger = payment_->ledger();
    const int pointsLine = ledger.pointsLineIndex();
    // A negative index means no payment line pays with points, so nothing is taken off.
    const double redeemed = pointsLine < 0 ? 0.0 : ledger.lines()[pointsLine].amount;
    // Tax and the part paid with points earn nothing: 110.00 with 10.00 tax and 20.00 in points
    // leaves 80.00. A result below zero becomes 0.
    const Money eligible =
        Money::ofDouble(amounts_->grandTotal()) - Money::ofDouble(amounts_->totalTax()) - Money::ofDouble(redeemed);
    return eligible.isPositive() ? eligible.toDouble() : 0.0;
}

QCoro::Task<> BillingController::calculateEarnedPoints()
{
    QPointer<BillingController> self(this);
    try {
        auto storeRead = SecureStorage::getStoreId();
        const std::optional<QString> storeId = co_await storeRead;
        if (!self)
            co_return;
        int earned = 0;
        // When a condition fails, the zero is still stored below, replacing the figure of an
        // earlier calculation.
        if (storeId && !storeId->isEmpty() && !context_->isRefund() && !customer_->customerId().isEmpty()) {
            auto calculate = customer_->pointsEarnedOn(*storeId, earnedPointsEligibleAmount());
            const double points = co_await calculate;
            if (!self)
                co_return;
            // Part points are cut off, not rounded: 12.9 earns 12.
            earned = static_cast<int>(std::trunc(points));
        }
        customer_->setEarnedPoints(earned);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error calculating earned points: " << error.what();
        if (self)
            customer_->setEarnedPoints(0);
    }
}

} // namespace orvek
