#pragma once

#include "money/money.h"
#include "money/order_arithmetic.h"

#include <vector>

// What a refund of some lines of a bill gives back. A bill may be refunded in
// several parts: each part gives back the difference between what everything
// refunded so far is worth and what the earlier parts were worth, so the parts
// of a whole bill add up to its total to the cent, however each rounds.
namespace orvek {

// One line of the bill, and how much of it is refunded.
struct RefundedLine
{
    Money price;            // per piece or kilogram, as sold
    DecimalQuantity sold;
    Money soldTax;          // the line's tax on the bill
    DecimalQuantity before; // given back by earlier refunds of the bill
    DecimalQuantity now;    // given back by this refund
    Money soldDiscount;     // the line's own discount on the bill, which stays with it
};

struct RefundFigures
{
    Money subtotal;
    std::vector<Money> taxes; // this refund's tax of each line, in the order given
    Money tax;
    Money discount;           // its lines' own discounts and its share of the bill's discount
    Money total;              // subtotal + tax - discount
};

// Every line of the bill, with what is refunded of each. A line's tax and its
// own discount go back in proportion to its amount; the bill's own discount
// (not its lines') in proportion to what the lines refunded are worth before
// tax. A discount beyond the lines and their tax (the bill's total was raised
// to 0) is never given back. With no bill discount, the total is the most a
// refund of these lines may give back: what they were sold for.
RefundFigures refundFigures(const std::vector<RefundedLine> &lines, Money billDiscount);

// The share of the bill's discount a refund kept back of its lines and tax,
// read from its figures (a refund may come from a client that sends only them).
// Negative when the refund gives back more than its lines and tax.
inline Money refundKeptBack(Money subtotal, Money tax, Money total) { return subtotal.abs() + tax.abs() - total.abs(); }

} // namespace orvek
