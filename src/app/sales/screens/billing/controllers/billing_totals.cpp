/*
 * Brings an order's figures up to date in a fixed sequence: line taxes, the sum over the active
 * items, then the points and auto-save signals.
 */
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

void BillingController::recalculateTotals()
{
    if (!lines_->items().isEmpty())
        lines_->refreshAllLineTaxes();
    const QList<ProductModel> active = lines_->activeOrderItems();
    // Runs for an empty list too; the points refresh is what needs an active item.
    amounts_->sum(active);
    if (!active.isEmpty())
        emit pointsRefreshRequested();
    triggerAutoSave();
}

void BillingController::loadOrderItems(QList<ProductModel> lines)
{
    lines_->setItems(std::move(lines));
    recalculateTotals();
}

void BillingController::triggerAutoSave()
{
    if (isClearingInputs_)
        return;
    emit autoSaveRequested();
}

} // namespace orvek
