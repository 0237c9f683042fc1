#pragma once

#include "core/utils/json_fields.h"

#include <QObject>

namespace orvek {

// One row of "rpc_customer_loyalty_history": a movement of a customer's points.
// Every field may be absent; the properties are the texts its tile shows.
struct LoyaltyHistoryModel
{
    Q_GADGET
    Q_PROPERTY(QString label READ label)
    Q_PROPERTY(QString direction READ direction)
    Q_PROPERTY(QString pointsText READ pointsText)
    Q_PROPERTY(QString balanceText READ balanceText)
    Q_PROPERTY(QString invoiceText READ invoiceText)
    Q_PROPERTY(QString dateText READ dateText)
    Q_PROPERTY(QString noteText READ noteText)
public:
    std::optional<QString> rowType;
    std::optional<QDateTime> eventTime;
    std::optional<QString> loyaltyTxnId;
    std::optional<QString> membershipId;
    std::optional<QString> billId;
    std::optional<QString> relatedBillId;
    std::optional<QString> invoiceNumber;
    std::optional<QString> relatedInvoiceNumber;
    std::optional<QString> txnType;
    std::optional<QString> entryType;
    std::optional<double> points;
    std::optional<double> pointsIn;
    std::optional<double> pointsOut;
    std::optional<Money> amount;
    std::optional<QString> note;
    std::optional<double> balanceAfter;
    std::optional<QString> customerId;
    std::optional<QString> customerName;

    static LoyaltyHistoryModel fromJson(const Json &json);
    Json toJson() const;

    // "txn_type" as words with capitals ("REDEEM_POINTS" gives "Redeem Points"),
    // else "entry_type" as it is, else "Transaction".
    QString label() const;
    // "in" (points in above 0), "out" (points out above 0) or "none".
    QString direction() const;
    // "+50 pts", "-30 pts"; "-" also when neither moved.
    QString pointsText() const;
    // "Bal: 120"; empty when absent.
    QString balanceText() const;
    QString invoiceText() const { return invoiceNumber.value_or(QString()); }
    // The store's date and time; empty when absent.
    QString dateText() const;
    QString noteText() const { return note.value_or(QString()); }
};

QList<LoyaltyHistoryModel> loyaltyHistoryModelFromJson(const std::string &text);

} // namespace orvek
