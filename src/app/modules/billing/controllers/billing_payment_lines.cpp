// The payment lines of the payment screen: adding, typing into and removing
// them, the points line, and what keeps the bill from being saved. The money
// arithmetic is PaymentLedger's; this file keeps the observable fields in step.
#include "modules/billing/controllers/billing_controller.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "money/money.h"

#include <algorithm>
#include <cmath>

namespace orvek {

namespace {

// The listed numeric types are stored as JSON doubles, so an int 5 becomes 5.0. Everything else
// goes through its string form: a bool true is stored as the text "true".
Json metaDataJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toDouble();
    default:
        return value.toString().toStdString();
    }
}

// Numbers come back in Money's text form and strings unchanged. Any other JSON kind, null
// included, shows as an empty string.
QString metaDataText(const Json &value)
{
    if (value.is_number())
        return QString::fromStdString(Money::ofDouble(value.get<double>()).text());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return {};
}

double numberOrZero(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

// Run after the ledger has changed, to bring the observable fields and the balance check up to
// date. The points text is rewritten only while a points line exists, so a method that removes
// that line clears the text itself.
void BillingController::paymentLinesChanged()
{
    pointsToUse_ = static_cast<int>(ledger_.pointsToUse());
    if (ledger_.pointsLineIndex() >= 0)
        pointsText_ = QString::number(pointsToUse_);
    checkBalance();
    emit customerChanged();
}

// An index outside the list or a disabled method is ignored, leaving both the selection and the
// lines as they were.
void BillingController::tapPaymentMethod(int methodIndex)
{
    if (methodIndex < 0 || methodIndex >= paymentMethods_.size() || !isMethodEnabled(paymentMethods_[methodIndex]))
        return;
    const PaymentMethodModel method = paymentMethods_[methodIndex];
    setSelectedPaymentMethod(method.code.value_or(QString()));
    addPaymentLine(method);
}

void BillingController::addPaymentLine(const PaymentMethodModel &method)
{
    // Taken before the toggle, because afterwards the ledger can no longer tell whether the
    // removed line was the points line.
    const bool hadPoints = ledger_.pointsLineIndex() >= 0;
    const auto toggled = syncedLedger().toggleMethod(method);
    if (toggled == PaymentLedger::Toggle::removed) {
        if (hadPoints && ledger_.pointsLineIndex() < 0) {
            pointsToUse_ = 0;
            pointsText_.clear();
        }
        // Problems are stored by line position, and removing a line shifts the ones after it.
        fieldProblems_.clear();
        paymentLinesChanged();
        return;
    }
    paymentLinesChanged();
    calculateEarnedPoints();
}

// A points line is sent on to updatePointsToUse as whole points, so 150.7 becomes 150. A
// non-finite amount becomes 0 first, since casting it to an integer is undefined.
void BillingController::updatePaymentAmount(int index, double amount)
{
    if (index < 0 || index >= ledger_.lines().size())
        return;
    if (ledger_.lines()[index].isPoints()) {
        updatePointsToUse(static_cast<qint64>(std::trunc(std::isfinite(amount) ? amount : 0.0)));
        return;
    }
    syncedLedger().updateAmount(index, amount);
    // Only the amount problem of this line is dropped; problems on its other fields and on other
    // lines stay.
    fieldProblems_.removeIf([index](const auto &problem) { return problem.line == index && problem.key == u"amount"; });
    paymentLinesChanged();
    calculateEarnedPoints();
}

void BillingController::updatePaymentAmountText(int index, const QString &text)
{
    updatePaymentAmount(index, numberOrZero(text));
}

// Stores one collected field and clears the saved problem for that line and key. It announces
// paymentChanged only, without the balance check or a new points calculation.
void BillingController::updatePaymentLineMetadata(int index, const QString &key, const QVariant &value)
{
    if (index < 0 || index >= ledger_.lines().size())
        return;
    ledger_.updateMetaData(index, key, metaDataJson(value));
    fieldProblems_.removeIf([&](const auto &problem) { return problem.line == index && problem.key == key; });
    emit paymentChanged();
}

void BillingController::removePaymentLine(int index)
{
    if (index < 0 || index >= ledger_.lines().size())
        return;
    // Read before the removal, after which the index may name a different line or none.
    const bool wasPoints = ledger_.lines()[index].isPoints();
    ledger_.removeLine(index);
    if (wasPoints) {
        pointsToUse_ = 0;
        pointsText_.clear();
    }
    fieldProblems_.clear(); // the positions moved
    paymentLinesChanged();
    calculateEarnedPoints();
}

void BillingController::removePaymentLinesOfCode(const QString &code)
{
    const QString lowered = code.toLower();
    bool removed = false;
    // Going from the end keeps the remaining indexes valid: with matches at 0 and 2, removing 2
    // first leaves 0 in place.
    for (int i = int(ledger_.lines().size()) - 1; i >= 0; --i) {
        // removeLine stands to the left of the || so that it runs for each match. The other way
        // round, the first success would short-circuit the later removals.
        if (ledger_.lines()[i].methodCode.toLower() == lowered)
            removed = ledger_.removeLine(i) || removed;
    }
    if (!removed)
        return;
    if (ledger_.pointsLineIndex() < 0) {
        pointsToUse_ = 0;
        pointsText_.clear();
    }
    fieldProblems_.clear();
    paymentLinesChanged();
}

// Does nothing without a points line. A request the ledger reports as beyond the balance brings up
// the toast, and the method then carries on with the value the ledger holds.
void BillingController::updatePointsToUse(qint64 points)
{
    if (ledger_.pointsLineIndex() < 0)
        return;
    const bool withinBalance = syncedLedger().setPointsToUse(points);
    if (!withinBalance) {
        // Not the order's toast: the cashier sees it every time the cap bites.
        Messenger::instance().toast(
            trParams(QStringLiteral("max_balance_msg"),
                     {{QStringLiteral("balance"), QString::number(ledger_.pointsBalance())}}),
            Messenger::Error);
    }
    // Read back from the ledger, not from the argument, so the field shows what is really applied,
    // even where that differs from what was typed.
    pointsToUse_ = static_cast<int>(ledger_.pointsToUse());
    pointsText_ = QString::number(pointsToUse_);
    calculateEarnedPoints();
    paymentLinesChanged();
}

void BillingController::updatePointsLineAmount()
{
    if (ledger_.pointsLineIndex() < 0)
        return;
    syncedLedger().fitPointsLine();
    paymentLinesChanged();
}

bool BillingController::hasUpiLine() const
{
    return std::any_of(ledger_.lines().begin(), ledger_.lines().end(),
                       [](const PaymentLineModel &line) { return line.isUpi(); });
}

// The result is kept in fieldProblems_, where fieldProblemsVariant looks up which empty amounts to
// show. Returns true only when the ledger finds no problems.
bool BillingController::validatePayments()
{
    fieldProblems_ = syncedLedger().validate(paymentMethods_);
    emit paymentChanged();
    return fieldProblems_.isEmpty();
}

QVariantList BillingController::fieldProblemsVariant() const
{
    // A required value that is empty shows at once, as it keeps the bill button off;
    // an empty amount only once a save was refused for it.
    QList<PaymentLedger::Problem> shown;
    for (const auto &problem : ledger_.validate(paymentMethods_)) {
        const bool flagged = std::any_of(fieldProblems_.begin(), fieldProblems_.end(), [&](const auto &saved) {
            return saved.line == problem.line && saved.key == problem.key;
        });
        if (problem.key != u"amount" || flagged)
            shown.append(problem);
    }
    QVariantList problems;
    for (const auto &problem : shown) {
        const QString label = problem.key == u"amount" ? translated("amount") : problem.label;
        problems.append(QVariantMap{{QStringLiteral("line"), problem.line},
                                    {QStringLiteral("key"), problem.key},
                                    {QStringLiteral("message"), label + u' ' + translated("is_required")}});
    }
    return problems;
}

QString BillingController::paymentProblem() const
{
    // The amount due is set on a copy, which keeps this const method from altering ledger_. An
    // empty result means there is nothing to report.
    PaymentLedger ledger = ledger_;
    ledger.setAmountDue(amountDue());
    return ledger.isOverpaidWithoutCash() ? translated("overpaid_without_cash") : QString();
}

void BillingController::setRefundReason(const QString &reason)
{
    // An unchanged reason emits nothing, so writing the same text back cannot set off another
    // round of updates.
    if (reason == refundReason_)
        return;
    refundReason_ = reason;
    emit paymentChanged();
}

// The entries follow the ledger's order, so a position in this list is the index that the update
// and remove methods expect.
QVariantList BillingController::paymentLinesVariant() const
{
    QVariantList lines;
    for (int i = 0; i < ledger_.lines().size(); ++i) {
        const PaymentLineModel &line = ledger_.lines()[i];
        // Lines are matched to methods by id, and a method without an id never matches. A line
        // with no match is still listed, with no fields.
        const auto method = std::find_if(paymentMethods_.begin(), paymentMethods_.end(), [&](const auto &m) {
            return m.methodId && m.methodId == line.methodId;
        });
        QVariantList fields;
        if (method != paymentMethods_.end()) {
            for (const MetaField &field : method->collectedFields()) {
                const QString key = field.key.value_or(QString());
                // On a cash line the amount input is the tendered amount.
                if (key.isEmpty() || (line.isCash() && key == u"tendered_amount"))
                    continue;
                // Missing metadata or a missing key gives a null value, which metaDataText turns
                // into empty text.
                const Json value = line.metaData ? line.metaData->value(key.toStdString(), Json()) : Json();
                fields.append(QVariantMap{{QStringLiteral("key"), key},
                                          {QStringLiteral("label"), field.label.value_or(QString())},
                                          {QStringLiteral("isAmount"), field.isAmount()},
                                          {QStringLiteral("readonly"), field.readonly.value_or(false)},
                                          {QStringLiteral("maxLength"), field.maxLength.value_or(32767)},
                                          {QStringLiteral("value"), metaDataText(value)}});
            }
        }
        lines.append(QVariantMap{{QStringLiteral("label"), line.methodLabel},
                                 {QStringLiteral("code"), line.methodCode},
                                 {QStringLiteral("isPoints"), line.isPoints()},
                                 {QStringLiteral("isCash"), line.isCash()},
                                 {QStringLiteral("amount"), line.amount},
                                 {QStringLiteral("amountText"), QString::fromStdString(Money::ofDouble(line.amount).text())},
                                 {QStringLiteral("fields"), fields}});
    }
    return lines;
}

} // namespace orvek
