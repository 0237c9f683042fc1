/*
 * Turns a stored bill into the JSON a receipt is printed from and hands it to the document
 * printer. printReceipt fetches the store's saved time zone, receiptData lays out lines, totals
 * and payments, and small helpers format quantities and dates. Amounts and quantities go in as
 * finished text. The cashier's name is not looked up on this path: it arrives in the identity, and
 * cashierName is there to find it.
 */
#include "backend/functions/bill_receipt.h"

#include "backend/rpc/store_clock.h"

#include <QDateTime>
#include <QTimeZone>

namespace orvek::backend::functions {

std::string quantityText(const Json &quantity)
{
    if (quantity.is_number_integer())
        return std::to_string(quantity.get<std::int64_t>());
    char buffer[64];
    // Three decimals are printed and trailing zeros cut, so 1.250 becomes "1.25" and 2.000 becomes
    // "2". The zeros of 100.000 are cut only as far as the point, which leaves "100". Anything
    // that is not a number prints as "0".
    std::snprintf(buffer, sizeof buffer, "%.3f", quantity.is_number() ? quantity.get<double>() : 0.0);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

std::string printedQuantity(const Json &quantity, const Json &unit)
{
    // Only the exact unit "kg" is printed; with another unit or none the number stands alone.
    return quantityText(quantity) + (unit == Json("kg") ? " kg" : "");
}

std::string printedQuantity(const BillItem &item)
{
    return printedQuantity(item.quantity, item.metadata.is_object() ? item.metadata.value("unit", Json()) : Json());
}

std::string receiptDate(const std::string &iso, const std::optional<QTimeZone> &zone)
{
    const QDateTime when = QDateTime::fromString(QString::fromStdString(iso), Qt::ISODateWithMs);
    // A date that cannot be parsed is printed as it came instead of being dropped.
    return when.isValid() ? rpc::printedTime(when, zone) : iso;
}

Json receiptData(const BillRequest &request, const ReceiptIdentity &identity, const std::optional<QTimeZone> &zone)
{
    const BillTotals &totals = request.totals;
    const auto text = [&](const char *key) {
        // A field that is absent, null or not a string becomes empty text, so the receipt data
        // keeps the same keys for every bill.
        const Json value = request.bill.value(key, Json());
        return value.is_string() ? value.get<std::string>() : std::string();
    };
    Json items = Json::array();
    std::string table;
    for (size_t i = 0; i < request.items.size(); ++i) {
        const BillItem &item = request.items[i];
        items.push_back({{"sno", i + 1},
                         {"name", item.name},
                         {"qty", printedQuantity(item)},
                         {"rate", moneyText(item.unitPrice)},
                         {"tax", moneyText(item.tax)},
                         {"amount", moneyText(item.base())}});
        const Json name = item.metadata.value("table_name", Json());
        // The table is recorded on the lines, not the bill: the first usable name wins, and "-"
        // counts as no table.
        if (table.empty() && name.is_string() && name.get<std::string>() != "-")
            table = name.get<std::string>();
    }
    Json payments = Json::array();
    for (const auto &line : request.payments) {
        // What the customer handed over shows only where it is more than the line paid.
        const bool handedMore = line.tendered && *line.tendered > line.paid;
        payments.push_back({{"method", line.methodName},
                            {"amount", moneyText(line.paid)},
                            {"tendered", handedMore ? moneyText(*line.tendered) : std::string()},
                            {"change", line.change.isPositive() ? moneyText(line.change) : std::string()}});
    }
    const Money change = request.changeTotal();
    const Money discount = totals.totalDiscount;
    // The two has_ flags are true only above 0, so a reader of this data need not parse the amount
    // texts to know whether there is a discount or change.
    return Json{{"bill",
                 {{"number", identity.invoiceNumber},
                  {"date", receiptDate(identity.billDate, zone)},
                  {"notes", text("notes")},
                  {"table_name", table},
                  {"refund_of_number", identity.refundOfInvoice},
                  {"cashier", identity.cashier}}},
                {"customer", {{"name", text("customer_name")}}},
                {"items", items},
                {"totals",
                 {{"items_count", request.items.size()},
                  {"subtotal", moneyText(totals.subtotal)},
                  {"discount", moneyText(discount)},
                  {"tax", moneyText(totals.totalTax)},
                  {"grand_total", moneyText(totals.grandTotal)},
                  {"paid", moneyText(request.paidTotal())},
                  {"change", moneyText(change)},
                  {"has_discount", discount.isPositive()},
                  {"has_change", change.isPositive()}}},
                {"payments", payments}};
}

std::string cashierName(db::Database &db, const std::string &storeId, const Json &memberId)
{
    // No member id means no query and an empty name.
    if (!memberId.is_string() || memberId.get<std::string>().empty())
        return {};
    // The store is part of the condition, so an id belonging to another store's member gives an
    // empty name too.
    const auto rows = db.query("SELECT display_name FROM store_members WHERE id = ? AND store_id = ?", {memberId, storeId});
    const Json name = rows.empty() ? Json() : rows.front().value("display_name", Json());
    return name.is_string() ? name.get<std::string>() : std::string();
}

PrintedDocument printReceipt(db::Database &db, const std::string &storeId, const BillRequest &request,
                             const ReceiptIdentity &identity)
{
    // The zone is read at each printing, so a reprint shows the bill's date by the store's current
    // setting.
    return printDocument(db, storeId, request.printerKind,
                         receiptData(request, identity, rpc::StoreClock::savedZone(db, storeId)));
}

} // namespace orvek::backend::functions
