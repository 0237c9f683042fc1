// Loyalty at checkout: the attached customer's membership and the points the
// sale earns.
#include "sales/screens/billing/controllers/order_customer.h"
#include "core/session/session.h"

#include "money/money.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_payment.h"

#include <QDebug>
#include <QPointer>
#include <cmath>

namespace orvek {

// Nothing is stored until both reads have answered, so an exception from either leaves the
// membership and points as they were and is only logged.
QCoro::Task<> OrderCustomer::updateLoyalty()
{
    // This object can be gone by the time a read answers; the pointer is tested after each await
    // before a member is touched.
    QPointer<OrderCustomer> self(this);
    try {
        const QString id = customerId_;
        if (id.isEmpty()) {
            dropLoyalty();
            co_return;
        }
        auto read = membershipOf(id);
        auto membership = co_await read;
        if (!self)
            co_return;
        // Read with each customer: the points shown say why a sale earns nothing.
        auto ruleRead = storeHasEarnRule();
        const std::optional<bool> earns = co_await ruleRead;
        if (!self)
            co_return;
        // No answer to the rule counts as yes: only a definite false says the store gives no
        // points.
        setStoreEarnsPoints(earns.value_or(true));
        // Taken before the next line moves the membership away.
        const bool member = membership.has_value();
        setLoyaltyMembership(std::move(membership));
        if (!member) {
            setEarnedPoints(0);
        } else {
            auto earned = calculateEarnedPoints();
            co_await earned;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error updating customer loyalty: " << error.what();
    }
}

// A total of 110.00 with 10.00 tax and 20.00 paid in points leaves 80.00; had the points paid
// 120.00, the -20.00 would become zero.
Money OrderCustomer::earnedPointsEligibleAmount() const
{
    if (parts_.context->isRefund() || customerId_.isEmpty())
        return {};
    const PaymentLedger &ledger = parts_.payment->ledger();
    const int pointsLine = ledger.pointsLineIndex();
    const Money redeemed = pointsLine < 0 ? Money() : ledger.lines()[pointsLine].pays();
    const Money eligible = parts_.amounts->grandTotal() - parts_.amounts->totalTax() - redeemed;
    return max(Money(), eligible);
}

QCoro::Task<> OrderCustomer::calculateEarnedPoints()
{
    QPointer<OrderCustomer> self(this);
    try {
        const std::optional<QString> storeId = client_ ? sessionStoreId(*client_) : std::nullopt;
        int earned = 0;
        if (storeId && !storeId->isEmpty() && !parts_.context->isRefund() && !customerId_.isEmpty()) {
            auto calculate = pointsEarnedOn(*storeId, earnedPointsEligibleAmount());
            const double points = co_await calculate;
            if (!self)
                co_return;
            // Part points are cut off, not rounded: 12.9 earns 12.
            earned = static_cast<int>(std::trunc(points));
        }
        setEarnedPoints(earned);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error calculating earned points: " << error.what();
        if (self)
            setEarnedPoints(0);
    }
}

// The points line goes first, because the eligible amount subtracts what that line pays. The last
// call is not awaited: its task runs on alone and catches its own errors.
void OrderCustomer::refreshPoints()
{
    parts_.payment->updatePointsLineAmount();
    parts_.payment->checkBalance();
    calculateEarnedPoints();
}

} // namespace orvek
