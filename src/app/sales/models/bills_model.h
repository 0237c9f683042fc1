/*
 * Typed records for moving stored sales rows between JSON and C++. Each struct pairs a static
 * fromJson, which builds the record, with a const toJson, which writes it out again, and the
 * metadata records sit by value inside their row. Lines and payments refer to a bill only through
 * a billId text, not a pointer, so the records can be copied and kept apart from each other. The
 * three functions at the end take a whole JSON text and return a list of rows.
 */
#pragma once

#include "core/utils/json_fields.h"

namespace orvek {

// The rows of a stored bill: its header ("bills"), its lines ("bill_line_items")
// and its payments ("payments"), and the answer of "render_bill_by_id". Every field
// is optional; a value of the wrong kind fails the whole read.

struct MetadataBill
{
    std::optional<QString> orderNumber;
    std::optional<QString> paymentMethod;
    std::optional<QDateTime> billDate;
    // Separate from the transactionType of the row: isRefund() does not look at this id, so
    // setting one does not set the other.
    std::optional<QString> refundOfBillId;
    std::optional<QString> tableName;

    static MetadataBill fromJson(const Json &json);
    Json toJson() const;
};

struct BillsModel
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> invoiceNumber;
    std::optional<Money> grandTotal;
    std::optional<QDateTime> createdAt;
    // An unset record and a record whose fields are all unset are two different states, so test
    // metadata itself before reading a field inside it.
    std::optional<MetadataBill> metadata;
    // Held as raw Json, like customerId, deletedAt, deletedBy and deleteReason. The type does not
    // fix what kind of value is inside, so check the kind before taking a text out of it.
    std::optional<Json> terminalName;
    std::optional<QString> drawerId;
    std::optional<QString> sequenceId;
    std::optional<QString> notes;
    std::optional<QString> userId;
    std::optional<Json> customerId;
    std::optional<QString> transactionType;
    std::optional<Money> totalTax;
    std::optional<Money> billDiscount;
    std::optional<Money> totalDiscount;
    std::optional<Money> subtotal;
    std::optional<QDateTime> updatedAt;
    std::optional<bool> isDeleted;
    std::optional<Json> deletedAt;
    std::optional<Json> deletedBy;
    std::optional<Json> deleteReason;
    std::optional<QString> customerName;

    // The first test keeps an unset type from being dereferenced and makes it count as no refund.
    // Case is ignored, so "REFUND" and "Refund" both match, but spaces are not trimmed: "refund "
    // does not.
    bool isRefund() const { return transactionType && transactionType->toLower() == u"refund"; }

    static BillsModel fromJson(const Json &json);
    Json toJson() const;
};

struct Metadata2
{
    std::optional<QString> unit;
    std::optional<Money> price;
    std::optional<QString> taxId;
    std::optional<bool> isScaled;
    std::optional<QString> note;
    std::optional<QString> priceListId;
    std::optional<QString> portionTypeId;
    std::optional<QString> lineId;

    static Metadata2 fromJson(const Json &json);
    Json toJson() const;
};

struct BillListModel
{
    std::optional<QString> id;
    std::optional<QString> billId;
    std::optional<QString> productId;
    std::optional<Json> quantity; // the number as sent: a whole number stays whole
    std::optional<Money> unitPrice;
    std::optional<Money> discount;
    std::optional<Money> tax;
    std::optional<Money> total;
    std::optional<QString> storeId;
    std::optional<Metadata2> metadata;
    std::optional<QDateTime> createdAt;
    std::optional<QString> productName;
    std::optional<Money> costAtSale;

    static BillListModel fromJson(const Json &json);
    Json toJson() const;
};

struct PayMetadata
{
    std::optional<Money> balance;
    std::optional<Money> tendered;
    // The checkout's method and collected values, as the bill writer keeps them: an
    // edit takes the payment up again as a payment line.
    std::optional<QString> methodId;
    std::optional<QString> methodCode;
    std::optional<Json> details;

    static PayMetadata fromJson(const Json &json);
    Json toJson() const;
};

struct PaymentModel
{
    std::optional<QString> id;
    std::optional<QString> billId;
    std::optional<QString> method;
    std::optional<Money> amount;
    std::optional<Json> transactionReference;
    std::optional<QDateTime> createdAt;
    std::optional<QString> storeId;
    std::optional<PayMetadata> metadata;

    static PaymentModel fromJson(const Json &json);
    Json toJson() const;
};

struct RenderBillByIdModel
{
    // Has three states. Testing the optional alone only tells that an answer was present, and is
    // true even when the stored value is false, so compare the value as well.
    std::optional<bool> ok;
    std::optional<QString> billId;
    std::optional<qint64> widthChars;
    std::optional<QString> preview;
    std::optional<QString> base64;

    static RenderBillByIdModel fromJson(const Json &json);
    Json toJson() const;
};

QList<BillsModel> billsModelFromJson(const std::string &text);
QList<BillListModel> billListModelFromJson(const std::string &text);
QList<PaymentModel> paymentModelFromJson(const std::string &text);

} // namespace orvek
