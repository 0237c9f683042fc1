/*
 * Turns the JSON of bills, their lines, payments and rendered previews into models and back. Each
 * fromJson reads its fields by key through the jsonfield helpers, and toJson writes the same keys
 * again, so a key renamed on one side must be renamed on the other. Nested metadata goes through
 * record with a type of its own. The two local helpers add rules for numbers and for times, and
 * the list functions at the end hand whole texts to parseModelList.
 */
#include "sales/models/bills_model.h"

#include "core/utils/json_fields.h"

namespace orvek {

namespace {

using namespace jsonfield;

// Returns the JSON number itself, not a converted one, so 1.5 stays 1.5 and 2 stays 2. A missing
// value passes as nothing; a string such as "2" throws.
std::optional<Json> number(const Json &object, const char *key)
{
    const auto value = any(object, key);
    if (value && !value->is_number())
        throw ModelFormatError(std::string("\"") + key + "\" must be a number");
    return value;
}

// With a zone the instant is kept in UTC; without one it is a local date and time.
std::optional<QDateTime> instant(const Json &object, const char *key)
{
    // 10:00 at +02:00 becomes 08:00 UTC. A time without a zone must skip the conversion: toUTC
    // would shift it by this terminal's own offset.
    auto value = dateTime(object, key);
    if (value && value->timeSpec() != Qt::LocalTime)
        value = value->toUTC();
    return value;
}

} // namespace

MetadataBill MetadataBill::fromJson(const Json &json)
{
    // The values are matched to the members by position, not by name: swapping two text fields
    // here would still compile and mix them up.
    return {text(json, "order_number"), text(json, "payment_method"), instant(json, "bill_date"),
            text(json, "refund_of_bill_id"), text(json, "table_name")};
}

Json MetadataBill::toJson() const
{
    // Json makes an object of a braced list only while each entry is a pair that starts with a
    // string; one entry of another shape turns the whole into an array. Keys are written for unset
    // fields too.
    return {{"order_number", value(orderNumber)}, {"payment_method", value(paymentMethod)},
            {"bill_date", value(billDate)}, {"refund_of_bill_id", value(refundOfBillId)},
            {"table_name", value(tableName)}};
}

BillsModel BillsModel::fromJson(const Json &json)
{
    BillsModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    m.invoiceNumber = text(json, "invoice_number");
    m.grandTotal = strictMoney(json, "grand_total");
    m.createdAt = instant(json, "created_at");
    // The template argument picks the type the nested object is read as: bills, bill lines and
    // payments each have their own "metadata" shape.
    m.metadata = jsonfield::record<MetadataBill>(json, "metadata");
    // Taken with any, so no kind is demanded here and the value is not converted; customer_id and
    // the deletion details are treated the same way.
    m.terminalName = any(json, "terminal_name");
    m.drawerId = text(json, "drawer_id");
    m.sequenceId = text(json, "sequence_id");
    m.notes = text(json, "notes");
    m.userId = text(json, "user_id");
    m.customerId = any(json, "customer_id");
    m.transactionType = text(json, "transaction_type");
    m.totalTax = strictMoney(json, "total_tax");
    m.billDiscount = strictMoney(json, "bill_discount");
    m.totalDiscount = strictMoney(json, "total_discount");
    m.subtotal = strictMoney(json, "subtotal");
    m.updatedAt = instant(json, "updated_at");
    m.isDeleted = boolean(json, "is_deleted");
    m.deletedAt = any(json, "deleted_at");
    m.deletedBy = any(json, "deleted_by");
    m.deleteReason = any(json, "delete_reason");
    m.customerName = text(json, "customer_name");
    return m;
}

Json BillsModel::toJson() const
{
    return {{"id", value(id)}, {"store_id", value(storeId)}, {"invoice_number", value(invoiceNumber)},
            {"grand_total", value(grandTotal)}, {"created_at", value(createdAt)}, {"metadata", jsonfield::value(metadata)},
            {"terminal_name", value(terminalName)}, {"drawer_id", value(drawerId)},
            {"sequence_id", value(sequenceId)}, {"notes", value(notes)}, {"user_id", value(userId)},
            {"customer_id", value(customerId)}, {"transaction_type", value(transactionType)},
            {"total_tax", value(totalTax)}, {"bill_discount", value(billDiscount)},
            {"total_discount", value(totalDiscount)}, {"subtotal", value(subtotal)},
            {"updated_at", value(updatedAt)}, {"is_deleted", value(isDeleted)}, {"deleted_at", value(deletedAt)},
            {"deleted_by", value(deletedBy)}, {"delete_reason", value(deleteReason)},
            {"customer_name", value(customerName)}};
}

Metadata2 Metadata2::fromJson(const Json &json)
{
    // Positional as well, with text, money and boolean fields mixed: a new member needs its value
    // at the same place in this list.
    return {text(json, "unit"),          money(json, "price"),          text(json, "tax_id"),
            boolean(json, "is_scaled"),  text(json, "note"),           text(json, "price_list_id"),
            text(json, "portion_type_id"), text(json, "line_id")};
}

Json Metadata2::toJson() const
{
    return {{"unit", value(unit)}, {"price", value(price)}, {"tax_id", value(taxId)}, {"is_scaled", value(isScaled)},
            {"note", value(note)}, {"price_list_id", value(priceListId)}, {"portion_type_id", value(portionTypeId)},
            {"line_id", value(lineId)}};
}

BillListModel BillListModel::fromJson(const Json &json)
{
    BillListModel m;
    m.id = text(json, "id");
    m.billId = text(json, "bill_id");
    m.productId = text(json, "product_id");
    // The only field read through number: a quantity of the wrong kind throws out of fromJson, so
    // no half-read line is returned.
    m.quantity = number(json, "quantity");
    m.unitPrice = strictMoney(json, "unit_price");
    m.discount = strictMoney(json, "discount");
    m.tax = strictMoney(json, "tax");
    m.total = strictMoney(json, "total");
    m.storeId = text(json, "store_id");
    m.metadata = jsonfield::record<Metadata2>(json, "metadata");
    m.createdAt = instant(json, "created_at");
    m.productName = text(json, "product_name");
    // Read with money, like the metadata's price, whereas the line's own sums above go through
    // strictMoney.
    m.costAtSale = money(json, "cost_at_sale");
    return m;
}

Json BillListModel::toJson() const
{
    return {{"id", value(id)}, {"bill_id", value(billId)}, {"product_id", value(productId)},
            {"quantity", value(quantity)}, {"unit_price", value(unitPrice)}, {"discount", value(discount)},
            {"tax", value(tax)}, {"total", value(total)}, {"store_id", value(storeId)},
            {"metadata", jsonfield::value(metadata)}, {"created_at", value(createdAt)},
            {"product_name", value(productName)}, {"cost_at_sale", value(costAtSale)}};
}

PayMetadata PayMetadata::fromJson(const Json &json)
{
    // The details keep whatever JSON they came with, since their shape is not checked here.
    return {money(json, "balance"), money(json, "tendered"), text(json, "method_id"), text(json, "method_code"),
            any(json, "details")};
}

Json PayMetadata::toJson() const
{
    return {{"balance", value(balance)},     {"tendered", value(tendered)},       {"method_id", value(methodId)},
            {"method_code", value(methodCode)}, {"details", value(details)}};
}

PaymentModel PaymentModel::fromJson(const Json &json)
{
    // The amount uses money, not the strictMoney of the bill's totals, and the metadata comes last
    // because the list is positional.
    return {text(json, "id"),     text(json, "bill_id"), text(json, "method"), money(json, "amount"),
            any(json, "transaction_reference"), instant(json, "created_at"), text(json, "store_id"),
            jsonfield::record<PayMetadata>(json, "metadata")};
}

Json PaymentModel::toJson() const
{
    return {{"id", value(id)}, {"bill_id", value(billId)}, {"method", value(method)}, {"amount", value(amount)},
            {"transaction_reference", value(transactionReference)}, {"created_at", value(createdAt)},
            {"store_id", value(storeId)}, {"metadata", jsonfield::value(metadata)}};
}

RenderBillByIdModel RenderBillByIdModel::fromJson(const Json &json)
{
    // Both preview and base64 are kept as plain text; nothing is decoded here.
    return {boolean(json, "ok"), text(json, "bill_id"), integer(json, "width_chars"), text(json, "preview"),
            text(json, "base64")};
}

Json RenderBillByIdModel::toJson() const
{
    return {{"ok", value(ok)}, {"bill_id", value(billId)}, {"width_chars", value(widthChars)},
            {"preview", value(preview)}, {"base64", value(base64)}};
}

// In these three functions the parameter text hides the jsonfield function of that name; it is the
// whole JSON document, not a field.
QList<BillsModel> billsModelFromJson(const std::string &text) { return parseModelList<BillsModel>(text); }
QList<BillListModel> billListModelFromJson(const std::string &text) { return parseModelList<BillListModel>(text); }
QList<PaymentModel> paymentModelFromJson(const std::string &text) { return parseModelList<PaymentModel>(text); }

} // namespace orvek
