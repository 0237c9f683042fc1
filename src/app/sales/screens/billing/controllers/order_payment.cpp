/*
 * Keeps the payment lines of an order in step with what is due. An edit changes the ledger, then
 * linesEdited() carries the ledger's points and balance into the stored properties. sync() reads
 * the order's figures into the ledger, so it runs before any step that depends on the due amount
 * or the points balance. Figures computed from the ledger are signalled by announce(), stored ones
 * by assignProperty().
 */
#include "sales/screens/billing/controllers/order_payment.h"

#include "core/assign_property.h"
#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "json/ordered_json.h"
#include "money/money.h"

#include <QPointer>
#include <algorithm>

namespace orvek {

OrderPayment::OrderPayment(std::optional<PaymentMethodServices> methods, QObject *parent)
    : QObject(parent), services_(std::move(methods)), refundReasons_(paymentRefundReasons())
{
}

// The function is kept and called again on every sync(), so whatever it captures must live as long
// as this object or until the next follow().
void OrderPayment::follow(std::function<Order()> order)
{
    order_ = std::move(order);
    sync();
}

void OrderPayment::sync()
{
    // Before follow() the order counts as empty: nothing due, no points, no customer.
    const Order order = order_ ? order_() : Order{};
    ledger_.setAmountDue(order.amountDue);
    // Only the stored bill's own customer gets the credit. With 20 points on the account and 50
    // redeemed by that bill, 70 can be spent; another customer with 20 points has just 20.
    const bool billsCustomer = !paidBefore_.isEmpty() && order.customerId == paidBeforeCustomer_;
    // Points the edited bill redeemed already are the customer's to keep spending on it.
    ledger_.setPointsBalance(order.pointsBalance + (billsCustomer ? pointsRedeemedBy(paidBefore_) : 0));
    customerAttached_ = order.customerAttached;
    announce();
}

OrderPayment::Shown OrderPayment::shown() const
{
    return {.amountDue = amountDue(),
            .totalGiven = totalGiven(),
            .lines = paymentLinesVariant(),
            .tiles = paymentMethodTiles(),
            .fieldProblems = fieldProblemsVariant(),
            .lineCount = paymentLineCount(),
            .hasUpiLine = hasUpiLine(),
            .isPrintEnabled = isPrintEnabled(),
            .paymentProblem = paymentProblem()};
}

void OrderPayment::announce()
{
    const Shown now = shown();
    // The new snapshot is stored before any signal goes out, so a listener that leads back here is
    // compared with the new figures and does not send the same changes twice.
    const Shown before = std::exchange(shown_, now);
    const auto changed = [](const auto &a, const auto &b, auto signal) { return a != b ? signal : nullptr; };
    for (auto signal : {changed(now.amountDue, before.amountDue, &OrderPayment::amountDueChanged),
                        changed(now.totalGiven, before.totalGiven, &OrderPayment::totalGivenChanged),
                        changed(now.lines, before.lines, &OrderPayment::paymentLinesChanged),
                        changed(now.lineCount, before.lineCount, &OrderPayment::paymentLineCountChanged),
                        changed(now.tiles, before.tiles, &OrderPayment::paymentMethodsChanged),
                        changed(now.fieldProblems, before.fieldProblems, &OrderPayment::fieldProblemsChanged),
                        changed(now.hasUpiLine, before.hasUpiLine, &OrderPayment::hasUpiLineChanged),
                        changed(now.isPrintEnabled, before.isPrintEnabled, &OrderPayment::isPrintEnabledChanged),
                        changed(now.paymentProblem, before.paymentProblem, &OrderPayment::paymentProblemChanged)}) {
        if (signal)
            (this->*signal)();
    }
}

void OrderPayment::setSelectedPaymentMethod(const QString &code)
{
    assignProperty(this, selectedMethod_, code, &OrderPayment::selectedPaymentMethodChanged);
}

void OrderPayment::setPoints(int points, const QString &text)
{
    assignProperty(this, pointsToUse_, points, &OrderPayment::pointsToUseChanged);
    assignProperty(this, pointsText_, text, &OrderPayment::pointsTextChanged);
}

// Leaves the ledger alone: the balance given here lasts until the next checkBalance() computes one
// from the lines.
void OrderPayment::restorePayment(const QString &method, Money paid, Money balance)
{
    setSelectedPaymentMethod(method);
    assignProperty(this, paidAmount_, paid, &OrderPayment::paidAmountChanged);
    assignProperty(this, balance_, balance, &OrderPayment::balanceChanged);
}

// Only stores the lines. They enter the ledger at the next reset(), while sync() counts their
// points from its next call on.
void OrderPayment::setPaidBefore(QList<PaymentLineModel> lines, QString customerId)
{
    paidBefore_ = std::move(lines);
    paidBeforeCustomer_ = std::move(customerId);
}

QCoro::Task<> OrderPayment::fetchPaymentMethods(bool refund)
{
    // The object may be destroyed while the request is pending, so no member may be touched after
    // the wait until this pointer is checked.
    QPointer<OrderPayment> self(this);
    assignProperty(this, isMethodsLoading_, true, &OrderPayment::isPaymentMethodsLoadingChanged);
    if (services_) {
        // The service reports its own failures and answers nothing for them.
        auto load = services_->fetchPaymentMethods(refund);
        auto methods = co_await load;
        if (!self)
            co_return;
        // Without an answer the methods loaded earlier stay as they are.
        if (methods) {
            // Sorting comes first because the default selection below takes the first method in
            // display order.
            sortByDisplayOrder(*methods);
            methods_ = std::move(*methods);
            if (!methods_.isEmpty() && selectedMethod_.isEmpty()) {
                setSelectedPaymentMethod(methods_.first().code.value_or(QString()));
                checkBalance();
            }
            announce();
        }
    }
    // Reached after a failed load and without services too, so the loading flag does not stay on.
    assignProperty(this, isMethodsLoading_, false, &OrderPayment::isPaymentMethodsLoadingChanged);
}

void OrderPayment::reset()
{
    assignProperty(this, balance_, Money(), &OrderPayment::balanceChanged);
    setSelectedPaymentMethod({});
    ledger_.clear();
    fieldProblems_.clear();
    setPoints(0, {});
    if (!paidBefore_.isEmpty()) {
        // The ledger needs the current due amount and points balance before the paid lines go in;
        // linesEdited() then derives points and balance from them.
        sync();
        ledger_.addPaidLines(paidBefore_);
        linesEdited();
    }
    announce();
}

void OrderPayment::clearLines()
{
    ledger_.clear();
    fieldProblems_.clear();
    // Only the text goes; the number of points stays until forgetOrder(), which in turn keeps the
    // text and the balance.
    setPoints(pointsToUse_, {});
    assignProperty(this, balance_, Money(), &OrderPayment::balanceChanged);
    announce();
}

void OrderPayment::forgetOrder()
{
    restorePayment({}, Money(), balance_);
    setPoints(0, pointsText_);
    setPaidBefore({}, {});
}

void OrderPayment::checkBalance()
{
    sync();
    assignProperty(this, balance_, ledger_.balance(), &OrderPayment::balanceChanged);
}

Json OrderPayment::paymentsJson()
{
    sync();
    return ledger_.paymentsJson();
}

// Every change of the lines: the points follow the points line, the balance the lines.
void OrderPayment::linesEdited()
{
    const int points = static_cast<int>(ledger_.pointsToUse());
    // Without a points line the text is left alone, so callers that remove that line clear it
    // themselves.
    setPoints(points, ledger_.pointsLineIndex() >= 0 ? QString::number(points) : pointsText_);
    checkBalance();
}

void OrderPayment::tapPaymentMethod(int methodIndex)
{
    if (methodIndex < 0 || methodIndex >= methods_.size()
        || !paymentMethodEnabled(ledger_, methods_[methodIndex], customerAttached_))
        return;
    // A copy, because a listener to the selection signal could cause the method list to be
    // replaced before the line is added.
    const StorePaymentMethodModel method = methods_[methodIndex];
    setSelectedPaymentMethod(method.code.value_or(QString()));
    addPaymentLine(method);
}

void OrderPayment::addPaymentLine(const StorePaymentMethodModel &method)
{
    // Read before the toggle: only the comparison with the state afterwards tells that the points
    // line was the one removed.
    const bool hadPoints = ledger_.pointsLineIndex() >= 0;
    sync();
    const auto toggled = ledger_.toggleMethod(method);
    if (toggled == PaymentLedger::Toggle::removed) {
        if (hadPoints && ledger_.pointsLineIndex() < 0)
            setPoints(0, {});
        fieldProblems_.clear();
        linesEdited();
        return;
    }
    linesEdited();
    emit earningBaseChanged();
}

void OrderPayment::updatePaymentAmount(int index, Money amount)
{
    // The points line is refused here, as its amount follows from the number of points.
    if (index < 0 || index >= ledger_.lines().size() || ledger_.lines()[index].isPoints())
        return;
    sync();
    ledger_.updateAmount(index, amount);
    // Only this line's amount problem is settled; problems of other lines and other fields stay
    // flagged.
    fieldProblems_.removeIf([index](const auto &problem) { return problem.line == index && problem.key == u"amount"; });
    linesEdited();
    emit earningBaseChanged();
}

void OrderPayment::updatePaymentAmountText(int index, const QString &text)
{
    // An index outside the lines falls to the other branch, where updatePaymentAmount() ignores
    // it.
    if (index >= 0 && index < ledger_.lines().size() && ledger_.lines()[index].isPoints())
        updatePointsToUse(paymentPointsOrZero(text));
    else
        updatePaymentAmount(index, paymentAmountOrZero(text));
}

void OrderPayment::updatePaymentLineMetadata(int index, const QString &key, const QVariant &value)
{
    if (index < 0 || index >= ledger_.lines().size())
        return;
    ledger_.updateMetaData(index, key, paymentMetaDataJson(value));
    fieldProblems_.removeIf([&](const auto &problem) { return problem.line == index && problem.key == key; });
    // Points and balance are not recomputed for metadata; the rows, the problems and the print
    // state may still have changed.
    announce();
}

void OrderPayment::removePaymentLine(int index)
{
    if (index < 0 || index >= ledger_.lines().size())
        return;
    // Read before the removal, after which the index means another line or none.
    const bool wasPoints = ledger_.lines()[index].isPoints();
    ledger_.removeLine(index);
    if (wasPoints)
        setPoints(0, {});
    fieldProblems_.clear(); // the positions moved
    linesEdited();
    emit earningBaseChanged();
}

void OrderPayment::removePaymentLinesOfCode(const QString &code)
{
    if (!ledger_.removeLinesOfCode(code))
        return;
    if (ledger_.pointsLineIndex() < 0)
        setPoints(0, {});
    fieldProblems_.clear();
    linesEdited();
}

void OrderPayment::updatePointsToUse(qint64 points)
{
    if (ledger_.pointsLineIndex() < 0)
        return;
    sync();
    if (!ledger_.setPointsToUse(points)) {
        // Not the order's toast: the cashier sees it every time the cap bites.
        Messenger::instance().toast(
            trParams(QStringLiteral("max_balance_msg"),
                     {{QStringLiteral("balance"), QString::number(ledger_.pointsBalance())}}),
            Messenger::Error);
    }
    // Read back from the ledger rather than taken from the argument: if 80 were asked and the
    // ledger kept 50, both the number and the text become 50.
    const int used = static_cast<int>(ledger_.pointsToUse());
    setPoints(used, QString::number(used));
    emit earningBaseChanged();
    linesEdited();
}

void OrderPayment::updatePointsLineAmount()
{
    if (ledger_.pointsLineIndex() < 0)
        return;
    // The points are fitted to what is due, so the due amount must be current first.
    sync();
    ledger_.fitPointsLine();
    linesEdited();
}

bool OrderPayment::validatePayments()
{
    sync();
    // Replaces the earlier problems as a whole; later edits of an amount or a value take theirs
    // off one by one.
    fieldProblems_ = ledger_.validate(methods_);
    announce();
    return fieldProblems_.isEmpty();
}

// Neither reset(), clearLines() nor forgetOrder() touches the reason, so it stays until it is set
// again.
void OrderPayment::setRefundReason(const QString &reason)
{
    assignProperty(this, refundReason_, reason, &OrderPayment::refundReasonChanged);
}

void OrderPayment::setPrintReceipt(bool on)
{
    assignProperty(this, printReceipt_, on, &OrderPayment::printReceiptChanged);
}

} // namespace orvek
