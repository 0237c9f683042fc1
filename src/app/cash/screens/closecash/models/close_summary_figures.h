#pragma once

#include <QVariantMap>

namespace orvek {

struct LatestOpenSheetModel;

// A cash sequence's summary as the close screen shows it, amounts in whole cents
// for StoreFormat.moneyOfCents:
//   "totals": "sales", "refunds", "discounts" and "taxes", each {"count", "amountCents"},
//             null where the summary has none (the screen shows "—");
//   "methods": {"name", "count", "amountCents"} of each payment method's line, in order;
//   "total": the same of the summary's "total" line (0 and 0 without one).
// A method's amount is what it took in sales, else what is expected of it.
QVariantMap closeSummaryFigures(const LatestOpenSheetModel &summary);

} // namespace orvek
