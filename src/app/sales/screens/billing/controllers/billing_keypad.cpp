// What the keypad's keys (OrderKeypad) and adding an item (ItemEntry) read and
// write of the order, and the line rules they share with the line edits.
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/models/line_bounds.h"

namespace orvek {

OrderKeypad::Order BillingController::keypadOrder()
{
    return {
        .lineChanged = hooks_.retotal,
        .lineAdded = [this] { entry_->finishAdding(); },
        .removeLine = [this](int index) { edits_->removeItemAt(index); },
        .attachMember = [this](QString code) { return customer_->attachByCode(std::move(code)); },
        .addByCode = [this](QString code) { return entry_->addProductByCodeDirect(std::move(code)); },
        .checkout = [this] { return checkout_->open(); },
        .openDiscount = [this] { discount_->showOptions(); },
        .click = [this] { entry_->playClickSound(); },
        .toast = hooks_.toast,
    };
}

ItemEntry::Order BillingController::entryOrder()
{
    return {
        .toast = hooks_.toast,
        .acceptsLine = hooks_.acceptsLine,
        .linesChanged = hooks_.retotal,
        .autoSave = hooks_.autoSave,
        .editLine = [this](const ProductModel &product) { return edits_->showEditDialog(product, false, -1); },
    };
}

bool BillingController::acceptsLine(const ProductModel &line)
{
    const auto problem = linebounds::lineProblem(line);
    if (problem)
        notices_.toast(*problem);
    return !problem;
}

} // namespace orvek
