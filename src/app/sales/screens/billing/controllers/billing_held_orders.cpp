// What the held orders (HeldOrderFlow) ask of the sales screen beyond its lines:
// loading restored lines with their totals, clearing the screen after a hold.
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

HeldOrderFlow::Order BillingController::heldOrder()
{
    return {
        .loadLines = [this](QList<ProductModel> lines) { loadOrderItems(std::move(lines)); },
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
        .toast = [this](const QString &text) { showToast(text); },
    };
}

} // namespace orvek
