// What the held orders (HeldOrderFlow) read and change of the order the sales
// screen keeps: its lines, its kitchen note, clearing the screen after a hold.
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

HeldOrderFlow::Order BillingController::heldOrder()
{
    return {
        .lines = [this]() -> const QList<ProductModel> & { return lines_->items(); },
        .loadLines = [this](QList<ProductModel> lines) { loadOrderItems(std::move(lines)); },
        .note = [this] { return lines_->kotNote(); },
        .setNote = [this](QString note) { lines_->setKotNote(note); },
        .kotStatus = [this](const ProductModel &line) { return lines_->resolveKotStatus(line); },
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
