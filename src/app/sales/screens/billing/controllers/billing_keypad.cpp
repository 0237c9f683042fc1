// What the keypad's keys (OrderKeypad) read and write of the order, and the
// line rules the keypad shares with the line edits.
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/models/line_bounds.h"

namespace orvek {

OrderKeypad::Order BillingController::keypadOrder()
{
    return {
        .lineChanged = [this] { recalculateTotals(); },
        .lineAdded = [this] { finishAdding(); },
        .removeLine = [this](int index) { removeItemAt(index); },
        .attachMember = [this](QString code) { return customer_->attachByCode(std::move(code)); },
        .addByCode = [this](QString code) { return addProductByCodeDirect(std::move(code)); },
        .checkout = [this] { return checkout_->open(); },
        .openDiscount = [this] { discount_->showOptions(); },
        .click = [this] { playClickSound(); },
        .toast = [this](const QString &text) { showToast(text); },
    };
}

bool BillingController::acceptsLine(const ProductModel &line)
{
    const auto problem = linebounds::lineProblem(line);
    if (problem)
        showToast(*problem);
    return !problem;
}

} // namespace orvek
