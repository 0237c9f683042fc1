// What the held orders (HeldOrderFlow) ask of the sales screen beyond its lines:
// loading restored lines with their totals, clearing the screen after a hold.
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

HeldOrderFlow::Order BillingController::heldOrder()
{
    return {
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
