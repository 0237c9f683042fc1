// Clearing the order the sales screen keeps: after a sale, a removal, or leaving
// the screen (OrderActions).
#include "sales/screens/billing/controllers/billing_controller.h"

#include <QDebug>

namespace orvek {

QCoro::Task<> BillingController::clearInputs(bool clearHeldOrder)
{
    QPointer<BillingController> self(this);
    isClearingInputs_ = true;
    try {
        if (clearHeldOrder) {
            // A save under way (the row of an order just begun) ends first, so its row goes too.
            auto idle = held_->saver().waitForIdle();
            co_await idle;
            if (!self)
                co_return;
            const QString heldId = held_->saver().currentHeldOrderId();
            auto forget = held_->forgetHeldOrder(); // a new order generation; the device copy goes
            co_await forget;
            if (self && !heldId.isEmpty()) {
                auto release = held_->releaseHeldOrder(heldId);
                co_await release;
            }
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error clearing the held order: " << error.what();
    }
    if (!self)
        co_return;
    resetOrderLines();
    lines_->setKotNote({});
    kitchen_->setSentAt({});
    payment_->clearLines();
    customer_->dropLoyalty();
    isClearingInputs_ = false;
}

} // namespace orvek
