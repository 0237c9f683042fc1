/*
 * Builds the JSON request for creating, updating or refunding a bill. The outer body holds the
 * store, the print settings and the ids that link bills, while billObject fills the nested bill
 * according to the action. Items and payments are passed through as given.
 */
#include "sales/services/bill_request_body.h"

#include "money/money_json.h"

namespace orvek {

namespace {

// An absent or empty text leaves the key out, rather than sending an empty string.
void putWhenGiven(Json &object, const char *key, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        object[key] = text->toStdString();
}

Json billObject(const CreateBillArgs &args, const QString &nowIso)
{
    const bool update = args.action == BillAction::Update;
    // An update sends the date held in the arguments; a new bill or refund takes the current time
    // handed in by the caller.
    const QString date = update ? jsonfield::isoText(args.billDate) : nowIso;
    Json bill{{"bill_date", date.toStdString()},
              {"grand_total", moneyJson(args.grandTotal)},
              {"total_tax", moneyJson(args.totalTax)},
              {"bill_discount", moneyJson(args.billDiscount)},
              {"total_discount", moneyJson(args.totalDiscount)},
              {"subtotal", moneyJson(args.subtotal)}};
    switch (args.action) {
    case BillAction::Create:
        putWhenGiven(bill, "customer_id", args.customerId);
        putWhenGiven(bill, "customer_name", args.customerName);
        bill["notes"] = args.notes.toStdString();
        break;
    case BillAction::Update:
        bill["metadata"] = Json::object();
        bill["notes"] = args.notes.toStdString();
        // Without this key an edited refund's bill object would have the same shape as an ordinary
        // update's.
        if (args.isRefundEdit)
            bill["transaction_type"] = "refund";
        putWhenGiven(bill, "customer_id", args.customerId);
        putWhenGiven(bill, "customer_name", args.customerName);
        break;
    case BillAction::Refund:
        bill["metadata"] = Json::object();
        bill["notes"] = args.refundNotes.toStdString();
        putWhenGiven(bill, "customer_id", args.customerId);
        putWhenGiven(bill, "customer_name", args.customerName);
        break;
    }
    return bill;
}

} // namespace

QString billActionName(BillAction action)
{
    switch (action) {
    case BillAction::Create: return QStringLiteral("Create");
    case BillAction::Update: return QStringLiteral("Update");
    case BillAction::Refund: return QStringLiteral("Refund");
    }
    return QStringLiteral("Create");
}

Json createBillRequestBody(const CreateBillArgs &args, const std::optional<QString> &storeId, const QString &nowIso)
{
    // An edited refund prints as a refund too. isRefundEdit counts only together with Update, so
    // it has no effect on Create.
    const bool refundKind = args.action == BillAction::Refund
                            || (args.action == BillAction::Update && args.isRefundEdit);
    Json body{{"store_id", jsonfield::value(storeId)},
              {"print_mode", Json::array({"print"})},
              {"printer_kind", refundKind ? "refund" : "bill"},
              {"printer_version", 2},
              {"printer_overrides", nullptr}};
    // billId changes role with the action. Editing refund R of bill B sends existing_bill_id R and
    // refund_of_bill_id B; a new refund of B sends refund_of_bill_id B and no existing_bill_id.
    if (args.action == BillAction::Update && args.isRefundEdit)
        body["refund_of_bill_id"] = args.refundOfBillId.toStdString();
    if (args.action == BillAction::Refund)
        body["refund_of_bill_id"] = args.billId.toStdString();
    if (args.action == BillAction::Update)
        body["existing_bill_id"] = args.billId.toStdString();
    body["bill"] = billObject(args, nowIso);
    body["items"] = args.items;
    body["payments"] = args.payments;
    if (!args.idempotencyKey.isEmpty())
        body["idempotency_key"] = args.idempotencyKey.toStdString();
    return body;
}

} // namespace orvek
