/*
 * Maps one bill or refund row between JSON, the texts its tile shows and the bill record the
 * detail screen takes. Fields stay optional from parsing onwards, and each text getter decides
 * what an absent one looks like. The amounts go through moneyText, with the minus sign chosen by
 * the caller for refunds and discounts.
 */
#include "sales/screens/customer_bills_history/models/customer_bill_history_model.h"

#include "core/utils/date_time_utils.h"
#include "sales/models/bills_model.h"
#include "money/money.h"

namespace orvek {

// The reference number and the terminal name are kept as raw JSON, so their type is not fixed
// here; terminalText deals with that when the name is shown.
CustomerBillHistoryModel CustomerBillHistoryModel::fromJson(const Json &json)
{
    CustomerBillHistoryModel row;
    row.rowType = jsonfield::text(json, "row_type");
    row.eventTime = jsonfield::dateTime(json, "event_time");
    row.billId = jsonfield::text(json, "bill_id");
    row.invoiceNumber = jsonfield::text(json, "invoice_number");
    row.referenceNo = jsonfield::any(json, "reference_no");
    row.transactionType = jsonfield::text(json, "transaction_type");
    row.billLabel = jsonfield::text(json, "bill_label");
    row.grandTotal = jsonfield::money(json, "grand_total");
    row.subtotal = jsonfield::money(json, "subtotal");
    row.totalTax = jsonfield::money(json, "total_tax");
    row.totalDiscount = jsonfield::money(json, "total_discount");
    row.billDiscount = jsonfield::money(json, "bill_discount");
    row.paidAmount = jsonfield::money(json, "paid_amount");
    row.paymentMethods = jsonfield::text(json, "payment_methods");
    row.notes = jsonfield::text(json, "notes");
    row.terminalName = jsonfield::any(json, "terminal_name");
    row.refundOfBillId = jsonfield::text(json, "refund_of_bill_id");
    row.customerId = jsonfield::text(json, "customer_id");
    row.customerName = jsonfield::text(json, "customer_name");
    return row;
}

// Writes the same keys that fromJson reads. A new field has to be added to both, or it is lost on
// a round trip.
Json CustomerBillHistoryModel::toJson() const
{
    Json json = Json::object();
    json["row_type"] = jsonfield::value(rowType);
    json["event_time"] = jsonfield::value(eventTime);
    json["bill_id"] = jsonfield::value(billId);
    json["invoice_number"] = jsonfield::value(invoiceNumber);
    json["reference_no"] = jsonfield::value(referenceNo);
    json["transaction_type"] = jsonfield::value(transactionType);
    json["bill_label"] = jsonfield::value(billLabel);
    json["grand_total"] = jsonfield::value(grandTotal);
    json["subtotal"] = jsonfield::value(subtotal);
    json["total_tax"] = jsonfield::value(totalTax);
    json["total_discount"] = jsonfield::value(totalDiscount);
    json["bill_discount"] = jsonfield::value(billDiscount);
    json["paid_amount"] = jsonfield::value(paidAmount);
    json["payment_methods"] = jsonfield::value(paymentMethods);
    json["notes"] = jsonfield::value(notes);
    json["terminal_name"] = jsonfield::value(terminalName);
    json["refund_of_bill_id"] = jsonfield::value(refundOfBillId);
    json["customer_id"] = jsonfield::value(customerId);
    json["customer_name"] = jsonfield::value(customerName);
    return json;
}

QString CustomerBillHistoryModel::moneyText(const std::optional<Money> &amount, bool negative)
{
    // A value stored already negative keeps one minus sign, not two.
    const Money value = amount.value_or(Money());
    // The sign is put before the absolute value: 12.50 and -12.50 both give "-12.50". Without the
    // flag the value's own sign stands.
    if (negative)
        return QStringLiteral("-") + QString::fromStdString(value.abs().text());
    return QString::fromStdString(value.text());
}

QString CustomerBillHistoryModel::title() const
{
    // Only absence moves on to the invoice number; a label that is present but empty is still the
    // title.
    if (billLabel)
        return *billLabel;
    return invoiceNumber.value_or(QStringLiteral("No Invoice"));
}

bool CustomerBillHistoryModel::isRefund() const
{
    // Either sign is enough: a type of "REFUND" without a refunded bill's id counts, and so does
    // an id under another type. The type is compared untrimmed.
    return (transactionType && transactionType->toLower() == QLatin1String("refund")) || refundOfBillId.has_value();
}

QString CustomerBillHistoryModel::amountText() const
{
    return moneyText(grandTotal, isRefund());
}

QString CustomerBillHistoryModel::typeChip() const
{
    const QString type = transactionType.value_or(QString());
    // An absent type gives an empty text and a blank one comes back unchanged. Otherwise "SALE"
    // becomes "Sale" and "credit NOTE" becomes "Credit note", as only the very first letter is
    // raised.
    if (type.trimmed().isEmpty())
        return type;
    return type.left(1).toUpper() + type.mid(1).toLower();
}

QString CustomerBillHistoryModel::terminalText() const
{
    if (!terminalName)
        return {};
    // A JSON string is unwrapped first because dump() would show its quotes. Other values are
    // shown as their JSON text, so the number 7 reads "7".
    return terminalName->is_string() ? QString::fromStdString(terminalName->get<std::string>())
                                     : QString::fromStdString(terminalName->dump());
}

QString CustomerBillHistoryModel::subtotalText() const { return moneyText(subtotal); }
QString CustomerBillHistoryModel::taxText() const { return moneyText(totalTax); }
QString CustomerBillHistoryModel::paidText() const { return moneyText(paidAmount); }

bool CustomerBillHistoryModel::showsDiscount() const
{
    // An absent discount counts as zero, so a row with neither hides the line.
    return totalDiscount.value_or(Money()).isPositive() || billDiscount.value_or(Money()).isPositive();
}

QString CustomerBillHistoryModel::discountText() const
{
    // The bill writer stores the bill's discount in both: the total is the whole
    // discount, of which the bill discount is a part (older rows may lack the total).
    const Money discount = max(totalDiscount.value_or(Money()).abs(), billDiscount.value_or(Money()).abs());
    return moneyText(discount, true);
}

QString CustomerBillHistoryModel::dateText() const
{
    return eventTime ? formatStoreDateTime(*eventTime) : QStringLiteral("-");
}

// The row's type, reference number, label and paid amount are not carried over. Absent fields stay
// absent in the record, so the detail screen has to cope with a bill that lacks them.
BillsModel CustomerBillHistoryModel::toBillsModel() const
{
    MetadataBill metadata;
    metadata.paymentMethod = paymentMethods;
    metadata.refundOfBillId = refundOfBillId;
    BillsModel bill;
    bill.id = billId;
    bill.invoiceNumber = invoiceNumber;
    bill.grandTotal = grandTotal;
    bill.createdAt = eventTime;
    bill.metadata = metadata;
    bill.terminalName = terminalName;
    bill.notes = notes;
    // The record holds the customer's id as JSON, so the text is wrapped; without an id the field
    // stays unset rather than holding an empty string.
    if (customerId)
        bill.customerId = Json(customerId->toStdString());
    bill.transactionType = transactionType;
    bill.totalTax = totalTax;
    bill.billDiscount = billDiscount;
    bill.totalDiscount = totalDiscount;
    bill.subtotal = subtotal;
    bill.customerName = customerName;
    return bill;
}

QList<CustomerBillHistoryModel> customerBillHistoryModelFromJson(const std::string &text)
{
    return parseModelList<CustomerBillHistoryModel>(text);
}

} // namespace orvek
