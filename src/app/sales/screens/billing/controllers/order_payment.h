#pragma once

#include "json/ordered_json_fwd.h"
#include "sales/screens/billing/controllers/upi_payee.h"
#include "sales/screens/billing/models/payment_ledger.h"
#include "sales/screens/billing/models/payment_rows.h"
#include "sales/screens/billing/services/payment_method_services.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace orvek {

// The payment screen of the order: the methods the store offers, the payment
// lines balanced against what is due (PaymentLedger), the points redeemed, the
// refund reason, the UPI sheet and the save in progress. Each property has its
// own signal, sent only when its value changed.
class OrderPayment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(QString selectedPaymentMethod READ selectedPaymentMethod NOTIFY selectedPaymentMethodChanged)
    // Amounts in whole cents, for StoreFormat.moneyOfCents.
    Q_PROPERTY(qint64 paidAmountCents READ paidAmountCents NOTIFY paidAmountChanged)
    Q_PROPERTY(qint64 amountDueCents READ amountDueCents NOTIFY amountDueChanged)
    Q_PROPERTY(qint64 totalGivenCents READ totalGivenCents NOTIFY totalGivenChanged)
    Q_PROPERTY(qint64 balanceCents READ balanceCents NOTIFY balanceChanged)
    Q_PROPERTY(QVariantList paymentLines READ paymentLinesVariant NOTIFY paymentLinesChanged)
    Q_PROPERTY(int paymentLineCount READ paymentLineCount NOTIFY paymentLineCountChanged)
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethodTiles NOTIFY paymentMethodsChanged)
    Q_PROPERTY(bool isPaymentMethodsLoading READ isPaymentMethodsLoading NOTIFY isPaymentMethodsLoadingChanged)
    Q_PROPERTY(bool hasUpiLine READ hasUpiLine NOTIFY hasUpiLineChanged)
    Q_PROPERTY(int pointsToUse READ pointsToUse NOTIFY pointsToUseChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY pointsTextChanged)
    Q_PROPERTY(QString paymentProblem READ paymentProblem NOTIFY paymentProblemChanged)
    Q_PROPERTY(QVariantList fieldProblems READ fieldProblemsVariant NOTIFY fieldProblemsChanged)
    Q_PROPERTY(bool isPrintEnabled READ isPrintEnabled NOTIFY isPrintEnabledChanged)
    Q_PROPERTY(QString refundReason READ refundReason WRITE setRefundReason NOTIFY refundReasonChanged)
    Q_PROPERTY(QStringList refundReasons READ refundReasons CONSTANT)
    Q_PROPERTY(bool printReceipt READ printReceipt WRITE setPrintReceipt NOTIFY printReceiptChanged)
    Q_PROPERTY(orvek::UpiPayee *upi READ upi CONSTANT)

public:
    // What the order gives the payment: the amount due (the refund total on a
    // refund), the attached customer's redeemable points, whether one is attached.
    struct Order
    {
        Money amountDue;
        qint64 pointsBalance = 0;
        bool customerAttached = false;
        QString customerId;
    };
    // Without services (no backend client) the method list stays empty.
    explicit OrderPayment(std::optional<PaymentMethodServices> methods, QObject *parent = nullptr);

    // Where the order's figures are read; sync() reads them again.
    void follow(std::function<Order()> order);
    void sync();

    QString selectedPaymentMethod() const { return selectedMethod_; }
    Q_INVOKABLE void setSelectedPaymentMethod(const QString &code);
    Money paidAmount() const { return paidAmount_; }
    qint64 paidAmountCents() const { return paidAmount_.cents(); }
    // The payment of a stored bill opened again: its method and amount.
    void restorePayment(const QString &method, Money paid, Money balance);
    // The payments of the stored bill being edited, of the bill's customer: every
    // payment screen of the edit starts with them as its lines, so that it asks
    // only for the difference or hands the change back. None: a screen starts empty.
    void setPaidBefore(QList<PaymentLineModel> lines, QString customerId);
    Money amountDue() const { return ledger_.amountDue(); }
    qint64 amountDueCents() const { return amountDue().cents(); }
    Money totalGiven() const { return ledger_.given(); }
    qint64 totalGivenCents() const { return totalGiven().cents(); }
    Money balance() const { return balance_; }
    qint64 balanceCents() const { return balance_.cents(); }
    const PaymentLedger &ledger() const { return ledger_; }
    const QList<PaymentLineModel> &paymentLines() const { return ledger_.lines(); }
    QVariantList paymentLinesVariant() const { return paymentLineRows(ledger_, methods_); }
    int paymentLineCount() const { return static_cast<int>(ledger_.lines().size()); }
    const QList<StorePaymentMethodModel> &paymentMethods() const { return methods_; }
    QVariantList paymentMethodTiles() const { return paymentMethodTileRows(ledger_, methods_, customerAttached_); }
    bool isPaymentMethodsLoading() const { return isMethodsLoading_; }
    bool hasUpiLine() const { return ledgerHasUpiLine(ledger_); }
    int pointsToUse() const { return pointsToUse_; }
    QString pointsText() const { return pointsText_; }
    // Why the bill cannot be saved as paid (more given than due and no cash line
    // to hand it back); empty when it can.
    QString paymentProblem() const { return paymentProblemText(ledger_); }
    QVariantList fieldProblemsVariant() const { return paymentProblemRows(ledger_, methods_, fieldProblems_); }
    bool isPrintEnabled() const { return paymentCanBeSaved(ledger_, methods_); }
    QString refundReason() const { return refundReason_; }
    void setRefundReason(const QString &reason);
    QStringList refundReasons() const { return refundReasons_; }
    bool printReceipt() const { return printReceipt_; }
    void setPrintReceipt(bool on);
    UpiPayee *upi() { return &upi_; }

    // Loads the store's methods for a sale or a refund; the first becomes the
    // selected one when none is.
    QCoro::Task<> fetchPaymentMethods(bool refund);
    // A new payment screen: no method, no points, no problems, and no lines but
    // those the bill being edited paid already.
    void reset();
    // The order is cleared: its lines, problems, points text and balance go.
    void clearLines();
    // The order's figures are dropped: the paid amount, the method, the points and
    // what an edited bill paid.
    void forgetOrder();
    // The customer went: no points are redeemed.
    void dropPoints() { setPoints(0, {}); }
    void checkBalance();
    // The bill's payments object, against the amount due now.
    Json paymentsJson();

    // A method tile: selects the method and adds its line, or takes it off.
    Q_INVOKABLE void tapPaymentMethod(int methodIndex);
    void addPaymentLine(const StorePaymentMethodModel &method);
    // The amount of a line other than the points line (see updatePointsToUse).
    void updatePaymentAmount(int index, Money amount);
    // Typed text: a number (the points on the points line), or 0 when it is none.
    Q_INVOKABLE void updatePaymentAmountText(int index, const QString &text);
    Q_INVOKABLE void updatePaymentLineMetadata(int index, const QString &key, const QVariant &value);
    Q_INVOKABLE void removePaymentLine(int index);
    // Drops the payment lines of a method code (any case) and recomputes the balance.
    void removePaymentLinesOfCode(const QString &code);
    void updatePointsToUse(qint64 points);
    // Resets the points line to as many points as fit what is still due.
    void updatePointsLineAmount();
    // True when every line has an amount and every required value is filled in;
    // otherwise fieldProblems names them.
    bool validatePayments();

    // The QR sheet opens: payee details reloaded, the amount of the first UPI line.
    QCoro::Task<> prepareUpiSheet() { return upi_.prepare(&ledger_); }
    Q_INVOKABLE void openUpiSheet() { prepareUpiSheet(); }

signals:
    void selectedPaymentMethodChanged();
    void paidAmountChanged();
    void amountDueChanged();
    void totalGivenChanged();
    void balanceChanged();
    void paymentLinesChanged();
    void paymentLineCountChanged();
    void paymentMethodsChanged();
    void isPaymentMethodsLoadingChanged();
    void hasUpiLineChanged();
    void pointsToUseChanged();
    void pointsTextChanged();
    void paymentProblemChanged();
    void fieldProblemsChanged();
    void isPrintEnabledChanged();
    void refundReasonChanged();
    void printReceiptChanged();
    // The redeemed amount may have moved: what the sale earns follows.
    void earningBaseChanged();

private:
    // The figures computed from the ledger and the methods, as last announced.
    struct Shown
    {
        Money amountDue, totalGiven;
        QVariantList lines, tiles, fieldProblems;
        int lineCount = 0;
        bool hasUpiLine = false, isPrintEnabled = false;
        QString paymentProblem;
    };
    Shown shown() const;
    // Sends the signal of each computed figure that changed since the last time.
    void announce();
    void linesEdited();
    void setPoints(int points, const QString &text);

    std::optional<PaymentMethodServices> services_;
    std::function<Order()> order_;
    bool customerAttached_ = false;
    PaymentLedger ledger_;
    QList<PaymentLineModel> paidBefore_;
    QString paidBeforeCustomer_;
    QList<StorePaymentMethodModel> methods_;
    QList<PaymentLedger::Problem> fieldProblems_; // the problems a refused save flagged
    Shown shown_;
    QString selectedMethod_;
    Money paidAmount_, balance_;
    bool isMethodsLoading_ = false;
    int pointsToUse_ = 0;
    QString pointsText_;
    QString refundReason_;
    QStringList refundReasons_; // in the language current when the order is made
    bool printReceipt_ = true;
    UpiPayee upi_;
};

} // namespace orvek
