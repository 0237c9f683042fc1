#include "sales/screens/billing/controllers/order_amounts.h"

#include "money/money.h"
#include "sales/screens/billing/models/order_line_figures.h"

#include <utility>

namespace orvek {

OrderAmounts::Figures OrderAmounts::figuresOf(const QList<ProductModel> &lines, Money discount)
{
    if (lines.isEmpty())
        return {};
    // Sums in decimal: the exact bases rounded once, the rounded taxes added up.
    ExactAmount bases;
    Money taxes;
    for (const ProductModel &line : lines) {
        bases += OrderLineFigures::lineBase(line);
        taxes += line.taxValue();
    }
    const Money subtotal = bases.rounded();
    const Money grandTotal = max(Money(), subtotal - discount + taxes);
    return {subtotal, taxes, discount, grandTotal};
}

void OrderAmounts::setDiscount(BillDiscount discount)
{
    discountAsked_ = discount;
}

BillDiscount OrderAmounts::billDiscount() const
{
    return discountAsked_.amount == shown_.discount ? discountAsked_ : BillDiscount{shown_.discount, std::nullopt};
}

void OrderAmounts::sum(const QList<ProductModel> &countedLines)
{
    // Removing the last line also drops the bill discount.
    show(figuresOf(countedLines, countedLines.isEmpty() ? Money() : discountAsked_.amount));
}

void OrderAmounts::show(Figures figures)
{
    // Figures taken as they are keep how the discount was given only while it is that one.
    if (figures.discount != discountAsked_.amount)
        discountAsked_ = {figures.discount, std::nullopt};
    // Every figure is in place before the first signal: a listener reads them together.
    const Figures before = std::exchange(shown_, figures);
    if (shown_.subtotal != before.subtotal)
        emit subtotalChanged();
    if (shown_.totalTax != before.totalTax)
        emit totalTaxChanged();
    if (shown_.discount != before.discount)
        emit discountChanged();
    if (shown_.grandTotal != before.grandTotal)
        emit grandTotalChanged();
}

} // namespace orvek
