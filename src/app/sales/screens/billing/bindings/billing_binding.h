#pragma once

class QObject;

namespace orvek {

class BillingController;

// The one factory of the sales order: the home page's binding and "/billing" both
// register it, and whichever registers first builds the instance both use.
BillingController *newBillingController();

// Route "/billing": the sales screen for a table order, a bill edit or a refund,
// on the same order controller as the home page's sales page, with the menu's
// controller for the top bar.
QObject *billingBinding();

} // namespace orvek
