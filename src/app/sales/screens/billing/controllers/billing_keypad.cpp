// What the keypad's keys (OrderKeypad) read and write of the order, and the
// line rules the keypad shares with the line edits.
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/models/line_bounds.h"

namespace orvek {

OrderKeypad::Order BillingController::keypadOrder()
{
    return {
        .lines = [this]() -> const QList<ProductModel> & { return orderItems_; },
        .selectedIndex = [this] { return selectedIndex_; },
        .replaceLine =
            [this](int index, ProductModel line) {
                orderItems_[index] = std::move(line);
                emit orderItemsChanged();
                recalculateTotals();
            },
        .appendLine =
            [this](ProductModel line) {
                orderItems_.append(std::move(line));
                playAddSound();
                emit scrollToBottomRequested();
                emit orderItemsChanged();
                recalculateTotals();
            },
        .removeLine = [this](int index) { removeItemAt(index); },
        .nextOpenItemNumber = [this] { return ++openItemCount_; },
        .isProtected = [this](const ProductModel &line) { return isProtectedLine(line); },
        .dueToKitchen = [this](const ProductModel &line) { return ensureKotNotSent(line); },
        .attachMember = [this](QString code) { return handleCustomerCode(std::move(code)); },
        .addByCode = [this](QString code) { return addProductByCodeDirect(std::move(code)); },
        .checkout = [this] { return checkout_->open(); },
        .openDiscount = [this] { showDiscountOptions(); },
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

bool BillingController::isProtectedLine(const ProductModel &line) const
{
    if (!till_->isKOTEnable() || context_->editModesOn())
        return false;
    const QString status = resolveKotStatus(line);
    return status == QLatin1String("sent") || status == QLatin1String("cancelled");
}

} // namespace orvek
