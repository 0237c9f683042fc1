// The lines of a stored bill picked for its refund, and the refund's figures.
#include "modules/billing/controllers/billing_controller.h"

#include "helpers/utils/amount_parser.h"

#include <cmath>

namespace orvek {

namespace {

// Step by which a weighed line moves up or down, while unit lines move by 1. It is also the
// smallest weight that a decrease leaves.
constexpr double refundWeightStep = 0.5;

double refundAmountOf(const ProductModel &line)
{
    return line.isWeighed() ? line.weightValue() : line.quantityValue();
}

// The pointer leads into the list itself, so callers change the entry in place. It holds only
// until the list gains or loses an item.
ProductModel *refundEntryOf(QList<ProductModel> &entries, const QString &lineId)
{
    for (ProductModel &entry : entries)
        if (entry.lineIdText() == lineId)
            return &entry;
    return nullptr;
}

const ProductModel *refundSoldLineOf(const QList<ProductModel> &sold, const QString &lineId)
{
    for (const ProductModel &line : sold)
        if (line.lineIdText() == lineId)
            return &line;
    return nullptr;
}

// Writes the weight of a weighed line, else the quantity rounded to the nearest whole number, so
// 2.4 is stored as 2.
void setRefundAmount(ProductModel &entry, double amount)
{
    if (entry.isWeighed())
        entry.weight = amount;
    else
        entry.quantity = Quantity::whole(qint64(std::llround(amount)));
}

} // namespace

QVariantList BillingController::refundItemsVariant() const
{
    QVariantList out;
    for (const ProductModel &line : refundItems_)
        out.append(QVariant::fromValue(line));
    return out;
}

// Lines are matched by lineId: one already picked is dropped, along with any refund amount set on
// it, and another is added with the amount it has in the passed line.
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

void BillingController::increaseRefundItemQuantity(const QString &lineId)
{
    ProductModel *entry = refundEntryOf(refundItems_, lineId);
    if (!entry)
        return;
    const ProductModel *sold = refundSoldLineOf(orderItems_, lineId);
    const double soldAmount = sold ? refundAmountOf(*sold) : 0.0;
    const double step = entry->isWeighed() ? refundWeightStep : 1.0;
    // Capped at the sold amount: with 1.0 picked of 1.2 sold, a weighed line goes to min(1.5, 1.2)
    // = 1.2.
    setRefundAmount(*entry, std::min(refundAmountOf(*entry) + step, soldAmount));
    updateRefundTotal();
}

void BillingController::decreaseRefundItemQuantity(const QString &lineId)
{
    ProductModel *entry = refundEntryOf(refundItems_, lineId);
    if (!entry)
        return;
    const double step = entry->isWeighed() ? refundWeightStep : 1.0;
    // One step is the floor, so the entry stays picked: a unit line at 1 gives max(0, 1) = 1.
    // Unpicking is left to toggleRefundItemSelection().
    setRefundAmount(*entry, std::max(refundAmountOf(*entry) - step, step));
    updateRefundTotal();
}

void BillingController::setRefundItemAmount(const QString &lineId, const QString &text)
{
    ProductModel *entry = refundEntryOf(refundItems_, lineId);
    const std::optional<double> typed = parseStoreAmount(text);
    // Text that does not parse, is zero or negative, or has a fraction on a unit line leaves the
    // old amount in place. An accepted amount is capped at what was sold: 5 typed for 3 sold gives
    // 3.
    if (entry && typed && *typed > 0 && (entry->isWeighed() || *typed == std::floor(*typed))) {
        const ProductModel *sold = refundSoldLineOf(orderItems_, lineId);
        setRefundAmount(*entry, sold ? std::min(*typed, refundAmountOf(*sold)) : *typed);
    }
    // Runs for refused text too, so refundChanged() is emitted either way and listeners can read
    // back the kept amount.
    refreshAfterRefundChange();
}

void BillingController::refreshAfterRefundChange()
{
    updateRefundTotal();
}

// Works the figures out anew from the picked entries, so it must run after each change to them. It
// also writes the new tax into the entries.
void BillingController::updateRefundTotal()
{
    ExactAmount bases;
    Money taxes;
    for (ProductModel &entry : refundItems_) {
        const ProductModel *sold = refundSoldLineOf(orderItems_, entry.lineIdText());
        if (findTax(entry.taxId.value_or(QString()))) {
            entry.tax = computeTaxAmount(entry).toDouble();
        } else if (sold && refundAmountOf(*sold) > 0) {
            // No rate to re-tax with: the sold line's tax, for the share refunded.
            const auto refunded = DecimalQuantity::ofDouble(refundAmountOf(entry));
            const auto soldAmount = DecimalQuantity::ofDouble(refundAmountOf(*sold));
            // Scaled from the sold line's tax and not from the entry's own, so repeated runs do
            // not shrink it. With a tax of 1.00 on 2.0 sold, refunding 0.5 gives 1.00 * 500 / 2000
            // = 0.25.
            if (soldAmount.thousandths() > 0)
                entry.tax = Money::ofDouble(sold->taxValue())
                                .scaledBy(refunded.thousandths(), soldAmount.thousandths())
                                .toDouble();
        }
        bases += lineBaseAmount(entry);
        taxes += Money::ofDouble(entry.taxValue());
    }
    // The bill's discount goes back only with the whole bill: every sold line, in full.
    bool wholeBill = !orderItems_.isEmpty();
    for (const ProductModel &sold : orderItems_) {
        const ProductModel *entry = refundSoldLineOf(refundItems_, sold.lineIdText());
        if (!entry || DecimalQuantity::ofDouble(refundAmountOf(*entry)) != DecimalQuantity::ofDouble(refundAmountOf(sold)))
            wholeBill = false;
    }
    // As the sale's totals: the subtotal, the taxes and the discount each in cents,
    // so that the refund receipt's lines add up to its total.
    const Money subtotal = bases.rounded();
    // With a subtotal of 10.00, taxes of 1.00 and a discount of 2.00, a whole refund comes to 9.00
    // and a partial one to 11.00.
    const Money discount = wholeBill ? Money::ofDouble(discount_) : Money();
    refundSubtotal_ = subtotal.toDouble();
    refundTax_ = taxes.toDouble();
    refundTotal_ = max(Money(), subtotal + taxes - discount).toDouble();
    emit refundChanged();
}

} // namespace orvek
