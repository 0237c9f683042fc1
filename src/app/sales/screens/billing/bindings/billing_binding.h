#pragma once

class QObject;

namespace orvek {

class BillingController;
class TopBarState;

// The one factory of the sales order: the home page's binding and "/billing" both
// register it, and whichever registers first builds the instance both use. The home
// page hands it the state its top bar shows; "/billing" alone has none.
BillingController *newBillingController(TopBarState *topBar);

// Route "/billing": the sales screen for a table order, a bill edit or a refund,
// on the same order controller as the home page's sales page.
QObject *billingBinding();

} // namespace orvek
