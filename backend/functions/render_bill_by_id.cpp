/*
 * Reprints a stored bill by rebuilding, from its rows, the request that the receipt printer
 * expects. renderBillById finds the bill and gathers what identifies it (number, date, cashier
 * and, for a refund, the original's number); storedBillRequest converts totals, lines and
 * payments. Both go to printReceipt, and its result is returned as preview and base64. The small
 * readers at the top let a null or malformed column become an empty value, so one bad field does
 * not stop the reprint.
 */
#include "backend/functions/render_bill_by_id.h"

#include "backend/functions/bill_receipt.h"
#include "backend/functions/bill_request.h"
#include "backend/rest/table_api.h"
#include "backend/schema/value_codec.h"
#include "json/ordered_json.h"
#include "money/money_json.h"

namespace orvek::backend::functions {

namespace {

std::string storedBillText(const Json &row, const char *key)
{
    const Json value = row.value(key, Json());
    return value.is_string() ? value.get<std::string>() : std::string();
}

Money storedBillMoney(const Json &row, const char *key)
{
    const Json value = row.value(key, Json());
    const auto amount = value.is_number() ? moneyFromJson(value) : std::nullopt;
    return amount.value_or(Money());
}

// Callers read keys from the result with value(), which throws on anything but an object, so a
// null or malformed column becomes an empty object.
Json storedBillObject(const Json &row, const char *key)
{
    const Json value = row.value(key, Json());
    return value.is_object() ? value : Json::object();
}

// The rows of the bill's lines or payments, in the order they were written.
Json storedBillParts(rpc::CallContext &context, const char *table, const std::string &billId)
{
    return rest::selectRows(context, table, rest::queryOf({{"bill_id", rest::equalTo(billId)}}));
}

// The request that would have made this bill, as far as its receipt reads it.
BillRequest storedBillRequest(rpc::CallContext &context, const Json &bill)
{
    BillRequest request;
    const std::string billId = storedBillText(bill, "id");
    std::string type = storedBillText(bill, "transaction_type");
    // The type is compared in lower case, so "REFUND" and "Refund" are refunds too; any other type
    // prints as a bill. The lambda takes unsigned char because tolower is undefined for negative
    // values.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    request.isRefund = type == "refund";
    request.printerKind = request.isRefund ? "refund" : "bill";
    request.print = true;
    request.bill = Json::object();
    // The stored totals are taken as they are, not added up again from the lines. The five are
    // positional and of one type, so a swapped pair would compile and print wrong sums.
    request.totals = BillTotals{storedBillMoney(bill, "grand_total"), storedBillMoney(bill, "subtotal"),
                                storedBillMoney(bill, "total_tax"), storedBillMoney(bill, "bill_discount"),
                                storedBillMoney(bill, "total_discount")};
    // Both keys are set even when the bill lacks them; they are then null.
    for (const char *text : {"notes", "customer_name"})
        request.bill[text] = bill.value(text, Json());

    for (const auto &line : storedBillParts(context, "bill_line_items", billId)) {
        BillItem item;
        item.productId = line.value("product_id", Json());
        item.quantity = line.value("quantity", Json());
        // The quantity is kept twice, as JSON and as a decimal. If it cannot be read, both are
        // reset together: the JSON to 0, the decimal to its default.
        const auto quantity = item.quantity.is_number() ? quantityFromJson(item.quantity) : std::nullopt;
        if (!quantity)
            item.quantity = 0;
        item.amount = quantity.value_or(DecimalQuantity());
        item.unitPrice = storedBillMoney(line, "unit_price");
        item.tax = storedBillMoney(line, "tax");
        item.discount = storedBillMoney(line, "discount");
        item.cost = storedBillMoney(line, "cost_at_sale");
        item.name = storedBillText(line, "product_name");
        item.metadata = storedBillObject(line, "metadata");
        request.items.push_back(std::move(item));
    }
    for (const auto &row : storedBillParts(context, "payments", billId)) {
        const Json meta = storedBillObject(row, "metadata");
        PaymentLine line;
        // Taken before the push below, so lines are numbered from 0.
        line.lineNo = int(request.payments.size());
        line.methodName = storedBillText(row, "method");
        line.paid = storedBillMoney(row, "amount");
        const Json details = meta.value("details", Json());
        line.details = details.is_object() ? details : Json::object();
        // The change may be stored in the details or only as the payment's balance. With a balance
        // of 5 and no change_amount, the details gain a change_amount of 5, which is read back
        // below; a change_amount already there is left alone.
        if (!line.details.contains("change_amount") && meta.value("balance", Json()).is_number())
            line.details["change_amount"] = meta["balance"];
        const auto change = moneyFromJson(line.details.value("change_amount", Json()));
        line.change = change.value_or(Money());
        // The reprint shows what was handed over as the first receipt did.
        line.tendered = moneyFromJson(line.details.value("tendered_amount", Json()));
        request.payments.push_back(std::move(line));
    }
    return request;
}

} // namespace

rpc::CallResult renderBillById(rpc::CallContext &context)
{
    const std::string &storeId = context.ownStore();
    const Json id = context.body.value("bill_id", Json());
    // A missing or malformed id gets the same answer as an unknown bill.
    if (!id.is_string() || id.get<std::string>().empty())
        throw billRefusal(404, "bill_not_found");
    const std::string billId = id.get<std::string>();
    // Text that is not a UUID is not sent to the query; it yields an empty list and so the 404
    // below. A null is_deleted counts as not deleted.
    const Json bills = schema::isUuid(billId)
                           ? rest::selectRows(context, "bills",
                                              rest::queryOf({{"id", rest::equalTo(billId)},
                                                             {"or", "(is_deleted.is.null,is_deleted.is.false)"}}))
                           : Json::array();
    if (bills.empty())
        throw billRefusal(404, "bill_not_found");
    const Json &bill = bills.front();
    const Json metadata = storedBillObject(bill, "metadata");

    ReceiptIdentity identity;
    identity.invoiceNumber = storedBillText(bill, "invoice_number");
    const Json billDate = metadata.value("bill_date", Json());
    // The date recorded in the metadata goes first; the row's creation time stands in when there
    // is none.
    identity.billDate = billDate.is_string() ? billDate.get<std::string>() : storedBillText(bill, "created_at");
    const Json refundOf = metadata.value("refund_of_bill_id", Json());
    if (refundOf.is_string() && schema::isUuid(refundOf.get<std::string>())) {
        // Unlike the lookup above, this one does not filter on is_deleted, so a refund can still
        // name an original that was only marked as deleted.
        const Json original = rest::selectRows(
            context, "bills",
            rest::queryOf({{"select", "invoice_number"}, {"id", rest::equalTo(refundOf.get<std::string>())}}));
        if (!original.empty())
            identity.refundOfInvoice = storedBillText(original.front(), "invoice_number");
    }

    identity.cashier = cashierName(context.db, storeId, bill.value("member_id", Json()));

    const BillRequest request = storedBillRequest(context, bill);
    const PrintedDocument receipt = printReceipt(context.db, storeId, request, identity);
    // The printer bytes travel as base64, since JSON text cannot hold arbitrary bytes.
    return rpc::CallResult::ok(Json{{"ok", true},
                                    {"bill_id", billId},
                                    {"width_chars", receipt.widthChars},
                                    {"preview", receipt.preview},
                                    {"base64", receipt.escpos.toBase64().toStdString()}});
}

} // namespace orvek::backend::functions
