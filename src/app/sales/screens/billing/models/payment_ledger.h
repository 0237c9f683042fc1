#pragma once

#include "sales/screens/billing/models/payment_line_model.h"
#include "money/money.h"

#include <QList>
#include <QString>

namespace orvek {

// The payment lines of a checkout balanced against the amount due. All money
// is compared and summed as Money (whole cents), so 0.10 + 0.70 pays 0.80 exactly.
class PaymentLedger
{
public:
    void setAmountDue(Money due);
    Money amountDue() const { return due_; }
    // The redeemable points of the attached customer's membership (0 without one).
    void setPointsBalance(qint64 points) { pointsBalance_ = points < 0 ? 0 : points; }
    qint64 pointsBalance() const { return pointsBalance_; }

    const QList<PaymentLineModel> &lines() const { return lines_; }
    void clear();
    // Lines paid already (the payments of a bill being edited), after the others.
    void addPaidLines(const QList<PaymentLineModel> &lines);

    Money given() const;
    // Given − due: above 0 is change to return, below 0 is still to pay.
    Money balance() const { return given() - due_; }
    // The bill can be saved: something is due and it is fully paid.
    bool isPaid() const { return due_.isPositive() && given() >= due_; }
    bool hasCashLine() const;
    // More is given than due and the first cash line cannot hand the difference
    // back (there is none, or the change is more than its amount).
    bool isOverpaidWithoutCash() const;
    int pointsLineIndex() const;
    qint64 pointsToUse() const;

    // Tapping a method: takes its line off when it has one (true), else adds a
    // line for what is still to pay (a points line for as many points as fit).
    // A line the edited bill paid already stays, raised by what is still to pay.
    enum class Toggle { added, removed };
    Toggle toggleMethod(const StorePaymentMethodModel &method);
    // A typed amount of a line other than the points line (whose points are
    // set with setPointsToUse).
    void updateAmount(int index, Money amount);
    void updateMetaData(int index, const QString &key, const Json &value);
    bool removeLine(int index);
    // Removes every line of the method (any case); false when there was none.
    bool removeLinesOfCode(const QString &code);
    // Resets the points line to as many points as fit the amount still due.
    void fitPointsLine();
    // Redeems this many points, capped by the balance and by what is still due;
    // answers false when the balance capped them.
    bool setPointsToUse(qint64 points);

    // The bill's payments object: lines in order, the first cash line handing
    // back the change of an overpayment.
    Json paymentsJson() const;

    // A problem that keeps the bill from being saved: the line, the field key
    // ("amount" for the line's amount) and the field's label.
    struct Problem
    {
        int line;
        QString key;
        QString label;
    };
    // Lines without an amount and required collected values left empty; the
    // method list gives each line's fields.
    QList<Problem> validate(const QList<StorePaymentMethodModel> &methods) const;

private:
    Money otherLines(int except) const;
    // The change a cash line shows is the change of the whole payment, handed back
    // by the first cash line, as the header and the saved bill count it.
    void settleCashChange();

    QList<PaymentLineModel> lines_;
    Money due_;
    qint64 pointsBalance_ = 0;
};

// The UPI payment link of a payee for an amount; empty when the name or the id is.
QString upiPaymentUrl(const QString &payeeName, const QString &payeeAddress, Money amount);

} // namespace orvek
