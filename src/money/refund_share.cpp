#include "money/refund_share.h"

#include <algorithm>

namespace orvek {

namespace {

// The lines and their tax, for these amounts of each line: the bases summed
// exactly and rounded once, each line's tax and own discount in proportion to
// what was sold.
struct Worth
{
    Money subtotal;
    std::vector<Money> taxes;
    Money tax;
    Money lineDiscount;
    Money gross() const { return subtotal + tax - lineDiscount; }
};

Worth worthOf(const std::vector<RefundedLine> &lines, bool withNow)
{
    Worth worth;
    ExactAmount bases;
    for (const auto &line : lines) {
        const DecimalQuantity amount = DecimalQuantity::fromThousandths(
            std::min(line.sold.thousandths(), line.before.thousandths() + (withNow ? line.now.thousandths() : 0)));
        bases += lineBase(line.price, amount);
        const auto soldShare = [&](Money whole) {
            return line.sold.thousandths() > 0 ? whole.scaledBy(amount.thousandths(), line.sold.thousandths()) : Money();
        };
        const Money tax = soldShare(line.soldTax);
        worth.taxes.push_back(tax);
        worth.tax += tax;
        worth.lineDiscount += soldShare(line.soldDiscount);
    }
    worth.subtotal = bases.rounded();
    return worth;
}

} // namespace

RefundFigures refundFigures(const std::vector<RefundedLine> &lines, Money billDiscount)
{
    std::vector<RefundedLine> whole = lines;
    for (auto &line : whole) {
        line.before = line.sold;
        line.now = DecimalQuantity();
    }
    const Worth bill = worthOf(whole, false);
    const Worth before = worthOf(lines, false);
    const Worth after = worthOf(lines, true);

    // The discount lowers the lines, so it goes back with them, by what they are
    // worth before tax; only a discount beyond the lines (a bill whose total it
    // took below its tax) goes back with the tax. A line's own discount has
    // lowered that line alone already.
    const Money discount = max(Money(), min(billDiscount, bill.gross()));
    const Money onLines = max(Money(), min(discount, bill.subtotal - bill.lineDiscount));
    const Money onTax = discount - onLines;
    const auto share = [](Money part, Money upTo, Money whole) {
        return whole.isPositive() ? part.scaledBy(upTo.cents(), whole.cents()) : Money();
    };
    const auto discountUpTo = [&](const Worth &worth) {
        return share(onLines, worth.subtotal, bill.subtotal) + share(onTax, worth.tax, bill.tax);
    };

    RefundFigures figures;
    figures.subtotal = after.subtotal - before.subtotal;
    for (size_t i = 0; i < lines.size(); ++i) {
        figures.taxes.push_back(after.taxes[i] - before.taxes[i]);
        figures.tax += figures.taxes.back();
    }
    figures.discount = (after.lineDiscount - before.lineDiscount) + discountUpTo(after) - discountUpTo(before);
    figures.total = figures.subtotal + figures.tax - figures.discount;
    return figures;
}

} // namespace orvek
