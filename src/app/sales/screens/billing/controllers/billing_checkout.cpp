// What the checkout (BillCheckout) reads and does of the order.
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

BillCheckout::Order BillingController::checkoutOrder()
{
    return {
        .requireRight = hooks_.requireRight,
        .toast = hooks_.toast,
        .refuse =
            [this](const QString &text) {
                entry_->playNotFoundSound();
                notices_.toast(text);
            },
        .loadLoyalty = [this] { return customer_->updateLoyalty(); },
        .clearOrder = [this] { return clearInputs(true); },
        .stillOurs = [this] { return held_->confirmStillOurs(); },
    };
}

} // namespace orvek
