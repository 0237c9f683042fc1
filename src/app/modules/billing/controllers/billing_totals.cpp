/*
 * Computes the base, tax and kitchen status of order lines and sums them into the bill's totals.
 * Loading lines or changing the discount leads to recalculateTotals(), which first renews the line
 * taxes against the loaded tax list, then adds up the lines that are not cancelled and hands the
 * rounded figures to setTotals(). Line taxes are rounded when they are stored, while line bases
 * are rounded only as a sum. A recalculation ends by asking for an auto-save, which is held back
 * while inputs are being cleared.
 */
#include "helpers/utils/money_rounding.h"
#include "modules/billing/controllers/billing_controller.h"
#include "modules/billing/models/kot_send_status.h"

namespace orvek {

namespace {

using kotstatus::notSent;
using kotstatus::cancelled;
const QString notApplicable = QStringLiteral("notApplicable");

} // namespace

const TaxsettingsModel *BillingController::findTax(const QString &taxId) const
{
    for (const auto &tax : taxes_) {
        if (tax.id == taxId)
            return &tax;
    }
    return nullptr;
}

double BillingController::lineBaseAmount(const ProductModel &line)
{
    const double price = line.price.value_or(0.0);
    return line.isWeighed() ? price * line.weight.value_or(0.0) : price * line.currentQuantity().toDouble();
}

// A missing id, a tax that is not loaded and a tax without a rate give 0 alike. Code that must
// tell an unknown tax from a zero rate has to ask findTax() first, as refreshAllLineTaxes() does.
double BillingController::taxRateForId(const std::optional<QString> &taxId) const
{
    if (!taxId || taxId->isEmpty())
        return 0.0;
    const TaxsettingsModel *tax = findTax(*taxId);
    return tax && tax->rate ? *tax->rate : 0.0;
}

double BillingController::computeTaxAmount(const ProductModel &line) const
{
    return lineBaseAmount(line) * (taxRateForId(line.taxId) / 100.0);
}

ProductModel BillingController::withTaxAmount(const ProductModel &line) const
{
    return line.copyWith({.tax = roundMoney(computeTaxAmount(line))});
}

// Gives the tax on one unit in money, not a percentage: a price of 4.00 at 5 percent gives 0.20.
// ultaTax() returns the percentage.
double BillingController::getTaxRate(const ProductModel &line) const
{
    return line.price.value_or(0.0) * (taxRateForId(line.taxId) / 100.0);
}

double BillingController::ultaTax(const ProductModel &line) const
{
    return taxRateForId(line.taxId);
}

// A blank status is settled first, by whether KOT is enabled. Only a line with a stored status
// gets as far as the kitchen flag, where an unset flag counts as true.
QString BillingController::resolveKotStatus(const ProductModel &line) const
{
    const QString stored = line.kotSendStatus.value_or(QString()).trimmed();
    if (stored.isEmpty())
        return isKOTEnable_ ? notSent : notApplicable;
    if (!line.sendToKitchen.value_or(true))
        return notApplicable;
    return line.kotSendStatus.value_or(QString());
}

// With KOT enabled this replaces whatever status is stored, a sent one included; otherwise the
// line comes back unchanged.
ProductModel BillingController::ensureKotNotSent(const ProductModel &line) const
{
    if (isKOTEnable_ && line.kotSendStatus != notSent)
        return line.copyWith({.kotSendStatus = notSent});
    return line;
}

QList<ProductModel> BillingController::activeOrderItems() const
{
    QList<ProductModel> active;
    for (const auto &line : orderItems_) {
        if (resolveKotStatus(line) != cancelled)
            active.append(line);
    }
    return active;
}

void BillingController::refreshAllLineTaxes()
{
    // Only lines whose tax really moves are copied, and views hear of it only then:
    // adding to one line of a long order leaves the others as they are.
    bool changed = false;
    for (auto &line : orderItems_) {
        // A line without a tax, or whose tax is not loaded (or gone), keeps the tax it has.
        if (!line.taxId || line.taxId->isEmpty() || !findTax(*line.taxId))
            continue;
        const double tax = roundMoney(computeTaxAmount(line));
        // Compares the rounded tax with the stored one. A line with no stored tax differs even
        // from 0, so it is written.
        if (line.tax == tax)
            continue;
        line = line.copyWith({.tax = tax});
        changed = true;
    }
    if (changed)
        emit orderItemsChanged();
}

void BillingController::recalculateTotals()
{
    if (!orderItems_.isEmpty())
        refreshAllLineTaxes();
    double bases = 0, taxes = 0;
    bool anyActive = false;
    for (const auto &line : orderItems_) {
        if (resolveKotStatus(line) == cancelled)
            continue;
        anyActive = true;
        bases += lineBaseAmount(line);
        taxes += line.tax.value_or(0.0);
    }
    if (!anyActive) {
        // Removing the last line also drops the bill discount.
        setTotals(0, 0, 0, 0);
        triggerAutoSave();
        return;
    }
    const double subtotal = roundMoney(bases);
    // With a subtotal of 20.00 and tax of 1.00, a discount of 5.00 gives 16.00, and one of 25.00
    // gives 0 instead of -4.00.
    const double totalTax = roundMoney(taxes);
    // The discount lowers the total, never the tax.
    const double grandTotal = roundMoney(std::max(0.0, subtotal - discount_ + totalTax));
    setTotals(subtotal, totalTax, discount_, grandTotal);
    emit pointsRefreshRequested();
    triggerAutoSave();
}

void BillingController::loadOrderItems(QList<ProductModel> lines)
{
    orderItems_ = std::move(lines);
    emit orderItemsChanged();
    recalculateTotals();
}

void BillingController::setDiscount(double amount)
{
    discount_ = amount;
    recalculateTotals();
}

void BillingController::triggerAutoSave()
{
    if (isClearingInputs_)
        return;
    emit autoSaveRequested();
}

} // namespace orvek
