// What the held orders (HeldOrderFlow) ask of the sales screen beyond its lines:
// loading restored lines with their totals, clearing the screen after a hold.
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

HeldOrderFlow::Order BillingController::heldOrder()
{
    return {
        .mayKeepOrder =
            [this](bool tell) {
                // A table's order is kept for the kitchen too, by a waiter who does not take payments.
                if (notices_.isAllowed(QStringLiteral("pos.sale"))
                    || (context_->isRestaurantMode() && notices_.isAllowed(QStringLiteral("pos.kot"))))
                    return true;
                if (tell)
                    notices_.requireRight(QStringLiteral("pos.sale"));
                return false;
            },
        .loadLines = hooks_.loadLines,
        .isClearing = [this] { return isClearingInputs_; },
        .startEmptyOrder =
            [this] {
                isClearingInputs_ = true;
                const QString keepNumber = context_->orderNumber();
                resetOrderLines();
                lines_->setKotNote({});
                kitchen_->setSentAt({});
                isClearingInputs_ = false;
                context_->setOrderNumber(keepNumber);
            },
        .runAction = [this](std::function<QCoro::Task<>()> action) { actions_->runOrderAction(std::move(action)); },
        .toast = hooks_.toast,
    };
}

} // namespace orvek
