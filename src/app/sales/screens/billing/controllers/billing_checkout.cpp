// What the checkout (BillCheckout) reads and does of the order, and the points
// that follow the totals.
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

BillCheckout::Order BillingController::checkoutOrder()
{
    return {
        .lines = [this]() -> const QList<ProductModel> & { return lines_->items(); },
        .activeLines = [this] { return lines_->activeOrderItems(); },
        .kotStatus = [this](const ProductModel &line) { return lines_->resolveKotStatus(line); },
        .kotNote = [this] { return lines_->kotNote(); },
        .requireRight = [this](const QString &code) { return requireRight(code); },
        .toast = [this](const QString &text) { showToast(text); },
        .refuse =
            [this](const QString &text) {
                playNotFoundSound();
                showToast(text);
            },
        .loadLoyalty = [this] { return updateCustomerLoyalty(); },
        .clearOrder = [this] { return clearInputs(true); },
    };
}

QMetaObject::Connection BillingController::watchTotalsForPoints()
{
    // Every recalculation of the totals: the points line refits and the earned points follow.
    return connect(this, &BillingController::pointsRefreshRequested, this, [this] {
        payment_->updatePointsLineAmount();
        payment_->checkBalance();
        calculateEarnedPoints();
    });
}

} // namespace orvek
