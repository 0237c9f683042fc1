#pragma once

#include "backend/functions/bill_request.h"
#include "backend/functions/print_documents.h"

#include <QTimeZone>

#include <optional>

namespace orvek::backend::functions {

struct ReceiptIdentity
{
    std::string invoiceNumber;
    std::string billDate;        // ISO 8601 as the bill carries it
    std::string refundOfInvoice; // refunds: the invoice they give money back on
    std::string cashier;         // the name of the member who rang the bill up
};

// The name a member goes by in the store (empty for none, or a member since removed).
std::string cashierName(db::Database &db, const std::string &storeId, const Json &memberId);

// The data a bill or refund layout prints from, then the receipt itself.
// Times print on the store's saved clock (`zone`; none: as the bill's date was written).
Json receiptData(const BillRequest &request, const ReceiptIdentity &identity, const std::optional<QTimeZone> &zone);
PrintedDocument printReceipt(db::Database &db, const std::string &storeId, const BillRequest &request,
                             const ReceiptIdentity &identity);

// "2.5" for a weighed 2.500, "3" for a counted 3.
std::string quantityText(const Json &quantity);
// A line's quantity as printed: weighed lines carry their unit ("1.25 kg").
std::string printedQuantity(const BillItem &item);
// The same from a quantity and the line's unit ("kg" for a weighed line), as a
// document that comes without bill items (the guest bill) has them.
std::string printedQuantity(const Json &quantity, const Json &unit);
// The bill's date (ISO 8601 with any offset) as a receipt shows it, in `zone`.
std::string receiptDate(const std::string &iso, const std::optional<QTimeZone> &zone);

} // namespace orvek::backend::functions
