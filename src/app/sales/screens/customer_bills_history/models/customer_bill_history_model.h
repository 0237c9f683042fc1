#pragma once

#include "core/utils/json_fields.h"

#include <QObject>

namespace orvek {

struct BillsModel;

// One row of "rpc_customer_bill_history": a bill or refund of a customer. Every
// field may be absent; the properties are the texts its tile shows.
struct CustomerBillHistoryModel
{
    Q_GADGET
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(bool isRefund READ isRefund)
    Q_PROPERTY(QString amountText READ amountText)
    Q_PROPERTY(QString typeChip READ typeChip)
    Q_PROPERTY(bool hasType READ hasType)
    Q_PROPERTY(QString terminalText READ terminalText)
    Q_PROPERTY(QString subtotalText READ subtotalText)
    Q_PROPERTY(QString taxText READ taxText)
    Q_PROPERTY(bool showsDiscount READ showsDiscount)
    Q_PROPERTY(QString discountText READ discountText)
    Q_PROPERTY(QString paidText READ paidText)
    Q_PROPERTY(QString paymentMethodsText READ paymentMethodsText)
    Q_PROPERTY(QString notesText READ notesText)
    Q_PROPERTY(QString dateText READ dateText)
    Q_PROPERTY(bool isRefundOfBill READ isRefundOfBill)
public:
    std::optional<QString> rowType;
    std::optional<QDateTime> eventTime;
    std::optional<QString> billId;
    std::optional<QString> invoiceNumber;
    std::optional<Json> referenceNo;
    std::optional<QString> transactionType;
    std::optional<QString> billLabel;
    std::optional<Money> grandTotal;
    std::optional<Money> subtotal;
    std::optional<Money> totalTax;
    std::optional<Money> totalDiscount;
    std::optional<Money> billDiscount;
    std::optional<Money> paidAmount;
    std::optional<QString> paymentMethods;
    std::optional<QString> notes;
    std::optional<Json> terminalName;
    std::optional<QString> refundOfBillId;
    std::optional<QString> customerId;
    std::optional<QString> customerName;

    static CustomerBillHistoryModel fromJson(const Json &json);
    Json toJson() const;

    // "bill_label", else "invoice_number", else "No Invoice".
    QString title() const;
    // A "refund" type (any case) or a refunded bill's id.
    bool isRefund() const;
    // The grand total with 2 decimals, "-" in front for a refund.
    QString amountText() const;
    bool hasType() const { return transactionType.has_value(); }
    // The type with its first letter upper-cased and the rest lower-cased.
    QString typeChip() const;
    // The terminal's name as text; empty when absent.
    QString terminalText() const;
    QString subtotalText() const;
    QString taxText() const;
    // Either discount above 0.
    bool showsDiscount() const;
    // Both discounts added, with the minus sign.
    QString discountText() const;
    QString paidText() const;
    QString paymentMethodsText() const { return paymentMethods.value_or(QString()); }
    QString notesText() const { return notes.value_or(QString()); }
    // The store's date and time, "-" when absent.
    QString dateText() const;
    bool isRefundOfBill() const { return refundOfBillId.has_value(); }

    // The bill record the bill detail screen opens with: the row's id, invoice
    // number, totals, date, terminal, notes, customer and type, and metadata with
    // the payment methods and the refunded bill only.
    BillsModel toBillsModel() const;

    // 2 decimals, no symbol, no grouping; "0.00" when absent.
    static QString moneyText(const std::optional<Money> &amount, bool negative = false);
};

QList<CustomerBillHistoryModel> customerBillHistoryModelFromJson(const std::string &text);

} // namespace orvek
