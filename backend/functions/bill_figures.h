#pragma once

#include "backend/functions/bill_request.h"

namespace orvek::backend::functions {

// A bill's header figures are what its lines make, by the rule the till totals
// an order with (money/order_arithmetic.h); else 400 "bill_totals_mismatch",
// the figure named in the hint, and nothing is stored. Reports and the cash
// close read the header: a gap between it and the lines would show up there as
// a discount nobody gave.
//
// A sale or its edit: the subtotal is the lines' prices times their quantities,
// summed exactly and rounded once; the tax total is the lines' taxes added up;
// the discount is the bill's own plus its lines' (an absent total_discount is
// that sum); the grand total is subtotal - discount + tax, raised to 0.
//
// A refund or its edit, by the size of its figures whatever their sign: the tax
// total is the lines' taxes added up; the subtotal is its lines' worth rounded up
// or down to the cent (the parts of a bill refunded bit by bit round so that
// they add up to the bill: money/refund_share.h). What it keeps back of the
// bill's discount is held to the bill by checkRefundAgainstOriginal.
void checkBillFigures(BillRequest &request);

} // namespace orvek::backend::functions
