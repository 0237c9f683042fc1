// The lines of a stored bill picked for its refund, and the refund's figures.
#include "modules/billing/controllers/billing_controller.h"

#include "helpers/utils/money_rounding.h"

namespace orvek {

void BillingController::toggleRefundItemSelection(const ProductModel &line)
{
    const auto picked = std::find_if(refundItems_.begin(), refundItems_.end(),
                                     [&](const ProductModel &item) { return item.lineId == line.lineId; });
    if (picked != refundItems_.end())
        refundItems_.erase(picked);
    else
        refundItems_.append(line); // a copy: its refund quantity changes apart from the cart
    updateRefundTotal();
}

void BillingController::updateRefundTotal()
{
    double bases = 0, taxes = 0;
    for (const auto &item : refundItems_) {
        bases += lineBaseAmount(item);
        taxes += item.tax.value_or(0.0);
    }
    // The bill's discount goes back only with the whole bill.
    const bool wholeBill = !refundItems_.isEmpty() && refundItems_.size() == orderItems_.size();
    refundSubtotal_ = roundMoney(bases);
    refundTax_ = roundMoney(taxes);
    refundTotal_ = roundMoney(bases + taxes - (wholeBill ? discount_ : 0.0));
    emit refundChanged();
}

} // namespace orvek
