#pragma once

#include "core/utils/json_fields.h"
#include "money/money.h"

#include <QDateTime>

namespace orvek {

enum class BillAction { Create, Update, Refund };

// What the checkout hands to BillsServices::rendercreateBillRenderAndPrint, in the
// order of its arguments.
struct CreateBillArgs
{
    QString billId;                      // Update: the edited bill; Refund: the refunded bill
    QString refundOfBillId;              // Update of a refund: the bill it refunds
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    QDateTime billDate;                  // Update only
    Money billDiscount;
    Money grandTotal;
    Money subtotal;
    Money totalDiscount;
    Money totalTax;
    bool isRefundEdit = false;
    Json items = Json::array();
    QString notes;
    BillAction action = BillAction::Create;
    Json payments = Json::object();
    QString refundNotes;
    // One key per order: a repeated request (a lost answer, a double tap) gets
    // the first bill back instead of a second one. Empty: not sent.
    QString idempotencyKey;
};

// The body of "create_bill_and_render" for the action. nowIso: the bill date of a
// new sale or refund (the current time in the store's zone).
Json createBillRequestBody(const CreateBillArgs &args, const std::optional<QString> &storeId, const QString &nowIso);

QString billActionName(BillAction action); // "Create", "Update", "Refund"

} // namespace orvek
