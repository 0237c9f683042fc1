/*
 * Converts loyalty history rows between JSON and typed fields and derives the texts a tile shows.
 * fromJson and toJson use the same keys, so a key changed in one must be changed in the other. The
 * texts are worked out from the stored fields at each call, and direction() decides both the sign
 * and the figure in pointsText().
 */
#include "sales/screens/loyalty_history/models/loyalty_history_model.h"

#include "core/utils/date_time_utils.h"

namespace orvek {

namespace {

// Rounds to no decimals for display only: 12.6 shows as 13, while the field keeps its fraction.
QString wholePointsText(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

LoyaltyHistoryModel LoyaltyHistoryModel::fromJson(const Json &json)
{
    LoyaltyHistoryModel row;
    row.rowType = jsonfield::text(json, "row_type");
    row.eventTime = jsonfield::dateTime(json, "event_time");
    row.loyaltyTxnId = jsonfield::text(json, "loyalty_txn_id");
    row.membershipId = jsonfield::text(json, "membership_id");
    row.billId = jsonfield::text(json, "bill_id");
    row.relatedBillId = jsonfield::text(json, "related_bill_id");
    row.invoiceNumber = jsonfield::text(json, "invoice_number");
    row.relatedInvoiceNumber = jsonfield::text(json, "related_invoice_number");
    row.txnType = jsonfield::text(json, "txn_type");
    row.entryType = jsonfield::text(json, "entry_type");
    row.points = jsonfield::real(json, "points");
    row.pointsIn = jsonfield::real(json, "points_in");
    row.pointsOut = jsonfield::real(json, "points_out");
    row.amount = jsonfield::money(json, "amount");
    row.note = jsonfield::text(json, "note");
    row.balanceAfter = jsonfield::real(json, "balance_after");
    row.customerId = jsonfield::text(json, "customer_id");
    row.customerName = jsonfield::text(json, "customer_name");
    return row;
}

Json LoyaltyHistoryModel::toJson() const
{
    Json json = Json::object();
    json["row_type"] = jsonfield::value(rowType);
    json["event_time"] = jsonfield::value(eventTime);
    json["loyalty_txn_id"] = jsonfield::value(loyaltyTxnId);
    json["membership_id"] = jsonfield::value(membershipId);
    json["bill_id"] = jsonfield::value(billId);
    json["related_bill_id"] = jsonfield::value(relatedBillId);
    json["invoice_number"] = jsonfield::value(invoiceNumber);
    json["related_invoice_number"] = jsonfield::value(relatedInvoiceNumber);
    json["txn_type"] = jsonfield::value(txnType);
    json["entry_type"] = jsonfield::value(entryType);
    json["points"] = jsonfield::value(points);
    json["points_in"] = jsonfield::value(pointsIn);
    json["points_out"] = jsonfield::value(pointsOut);
    json["amount"] = jsonfield::value(amount);
    json["note"] = jsonfield::value(note);
    json["balance_after"] = jsonfield::value(balanceAfter);
    json["customer_id"] = jsonfield::value(customerId);
    json["customer_name"] = jsonfield::value(customerName);
    return json;
}

QString LoyaltyHistoryModel::label() const
{
    // Only an absent txn_type falls back to entry_type; one that is present but empty gives an
    // empty label.
    if (!txnType)
        return entryType.value_or(QStringLiteral("Transaction"));
    // The replacement works on a copy, so txnType keeps its underscores. A doubled underscore
    // leaves an empty word, which is not capitalised but still joined: EARN__BONUS becomes Earn
    // and Bonus with two spaces between.
    QStringList words = QString(*txnType).replace(u'_', u' ').split(u' ');
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

QString LoyaltyHistoryModel::direction() const
{
    // Points in are tested first, so a row with 10 in and 5 out counts as in. Absent values count
    // as 0.
    if (pointsIn.value_or(0.0) > 0)
        return QStringLiteral("in");
    if (pointsOut.value_or(0.0) > 0)
        return QStringLiteral("out");
    return QStringLiteral("none");
}

QString LoyaltyHistoryModel::pointsText() const
{
    const QString way = direction();
    // The figure follows the direction: with 50 in and points at 45 the text is +50 pts. The plain
    // points field is used only when neither side is above 0.
    const double shown = way == QLatin1String("in")    ? pointsIn.value_or(0.0)
                         : way == QLatin1String("out") ? pointsOut.value_or(0.0)
                                                       : points.value_or(0.0);
    return (way == QLatin1String("in") ? QStringLiteral("+") : QStringLiteral("-")) + wholePointsText(shown)
           + QStringLiteral(" pts");
}

QString LoyaltyHistoryModel::balanceText() const
{
    // A balance of 0 is still present and shows as Bal: 0; only an absent one gives the empty
    // text.
    return balanceAfter ? QStringLiteral("Bal: ") + wholePointsText(*balanceAfter) : QString();
}

QString LoyaltyHistoryModel::dateText() const
{
    return eventTime ? formatStoreDateTime(*eventTime) : QString();
}

QList<LoyaltyHistoryModel> loyaltyHistoryModelFromJson(const std::string &text)
{
    return parseModelList<LoyaltyHistoryModel>(text);
}

} // namespace orvek
