/*
 * Compares the totals in a bill's header with those its lines give and throws at the first figure
 * that differs. checkBillFigures picks the rule: a sale must match to the cent and may have its
 * discount figures filled in, while a refund is compared by size, with some play in its subtotal.
 */
#include "backend/functions/bill_figures.h"

#include "money/order_arithmetic.h"

namespace orvek::backend::functions {

namespace {

ApiError figuresMismatch(const std::string &figure, Money sent, Money fromLines)
{
    return billRefusal(400, "bill_totals_mismatch",
                       figure + " " + sent.text() + " is not what the lines make: " + fromLines.text());
}

void requireFigure(const std::string &figure, Money sent, Money fromLines)
{
    if (sent != fromLines)
        throw figuresMismatch(figure, sent, fromLines);
}

// What the bill's lines come to before tax, exactly.
ExactAmount billLineBases(const BillRequest &request)
{
    // Two lines of 0.5 at 0.33 are 0.165 each and 0.33 together; rounding each to 0.17 first would
    // make 0.34.
    ExactAmount bases;
    for (const BillItem &item : request.items)
        bases += lineBase(item.unitPrice, item.amount);
    return bases;
}

Money billLineTaxes(const BillRequest &request)
{
    Money taxes;
    for (const BillItem &item : request.items)
        taxes += item.tax;
    return taxes;
}

bool headerSends(const BillRequest &request, const char *key)
{
    const auto found = request.bill.find(key);
    return found != request.bill.end() && !found->is_null();
}

void checkSaleFigures(BillRequest &request)
{
    BillTotals &totals = request.totals;
    const Money subtotal = billLineBases(request).rounded();
    requireFigure("subtotal", totals.subtotal, subtotal);
    const Money tax = billLineTaxes(request);
    requireFigure("total_tax", totals.totalTax, tax);
    Money lineDiscounts;
    for (const BillItem &item : request.items)
        lineDiscounts += item.discount;
    // The till sends the bill's discount as both figures; either alone says the other.
    if (!headerSends(request, "bill_discount"))
        totals.billDiscount = headerSends(request, "total_discount") ? totals.totalDiscount - lineDiscounts : Money();
    const Money discount = totals.billDiscount + lineDiscounts;
    if (headerSends(request, "total_discount"))
        requireFigure("total_discount", totals.totalDiscount, discount);
    totals.totalDiscount = discount;
    // Tested after the derivation, because a total_discount below the line discounts makes this
    // figure negative.
    if (totals.billDiscount.isNegative())
        throw invalidBillRequest("bill_discount must not be below 0");
    requireFigure("grand_total", totals.grandTotal, max(Money(), subtotal - discount + tax));
}

void checkRefundFigures(const BillRequest &request)
{
    const BillTotals &totals = request.totals;
    requireFigure("total_tax", totals.totalTax.abs(), billLineTaxes(request));
    const ExactAmount bases = billLineBases(request);
    // The gap must stay strictly under one cent either way: for lines worth 3.335, both 3.33 and
    // 3.34 pass, 3.32 does not.
    const ExactAmount gap = ExactAmount::of(totals.subtotal.abs()) - bases;
    if (!(ExactAmount::of(Money::fromCents(-1)) < gap && gap < ExactAmount::of(Money::fromCents(1))))
        throw figuresMismatch("subtotal", totals.subtotal.abs(), bases.rounded());
}

} // namespace

void checkBillFigures(BillRequest &request)
{
    if (request.isRefund)
        checkRefundFigures(request);
    else
        checkSaleFigures(request);
}

} // namespace orvek::backend::functions
