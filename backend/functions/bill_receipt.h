#pragma once

#include "backend/functions/bill_request.h"
#include "backend/functions/print_documents.h"

namespace orvek::backend::functions {

struct ReceiptIdentity
{
    std::string invoiceNumber;
    std::string billDate;        // ISO 8601 as the bill carries it
    std::string refundOfInvoice; // refunds: the invoice they give money back on
};

// The data a bill or refund layout prints from, then the receipt itself.
Json receiptData(const BillRequest &request, const ReceiptIdentity &identity);
PrintedDocument printReceipt(db::Database &db, const std::string &storeId, const BillRequest &request,
                             const ReceiptIdentity &identity);

// "2.5" for a weighed 2.500, "3" for a counted 3.
std::string quantityText(const Json &quantity);
// The bill's date as a receipt shows it, in the zone it was written in.
std::string receiptDate(const std::string &iso);

} // namespace orvek::backend::functions
