// What the checkout (BillCheckout) reads and does of the order.
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

BillCheckout::Order BillingController::checkoutOrder()
{
    return {
        .requireRight = [this](const QString &code) { return requireRight(code); },
        .toast = [this](const QString &text) { showToast(text); },
        .refuse =
            [this](const QString &text) {
                entry_->playNotFoundSound();
                showToast(text);
            },
        .loadLoyalty = [this] { return customer_->updateLoyalty(); },
        .clearOrder = [this] { return clearInputs(true); },
    };
}

} // namespace orvek
