#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/models/kot_send_status.h"
#include "sales/screens/billing/models/order_line_figures.h"

#include <algorithm>

namespace orvek {

namespace {

using kotstatus::notSent;
using kotstatus::cancelled;
const QString notApplicable = QStringLiteral("notApplicable");

} // namespace

const TaxsettingsModel *BillingController::findTax(const QString &taxId) const
{
    for (const auto &tax : taxes()) {
        if (tax.id == taxId)
            return &tax;
    }
    return nullptr;
}

ExactAmount BillingController::lineBaseAmount(const ProductModel &line)
{
    return OrderLineFigures::lineBase(line);
}

PercentRate BillingController::taxRateForId(const std::optional<QString> &taxId) const
{
    if (!taxId || taxId->isEmpty())
        return {};
    const TaxsettingsModel *tax = findTax(*taxId);
    return tax && tax->rate ? PercentRate::ofDouble(*tax->rate) : PercentRate();
}

Money BillingController::computeTaxAmount(const ProductModel &line) const
{
    return lineBaseAmount(line).percent(taxRateForId(line.taxId)).rounded();
}

ProductModel BillingController::withTaxAmount(const ProductModel &line) const
{
    return line.copyWith({.tax = computeTaxAmount(line).toDouble()});
}

double BillingController::getTaxRate(const ProductModel &line) const
{
    return ExactAmount::of(Money::ofDouble(line.price.value_or(0.0))).percent(taxRateForId(line.taxId)).toDouble();
}

double BillingController::ultaTax(const ProductModel &line) const
{
    return taxRateForId(line.taxId).toDouble();
}

QString BillingController::resolveKotStatus(const ProductModel &line) const
{
    const QString stored = line.kotSendStatus.value_or(QString()).trimmed();
    if (stored.isEmpty())
        return till_->isKOTEnable() ? notSent : notApplicable;
    if (!line.sendToKitchen.value_or(true))
        return notApplicable;
    return line.kotSendStatus.value_or(QString());
}

ProductModel BillingController::ensureKotNotSent(const ProductModel &line) const
{
    if (till_->isKOTEnable() && line.kotSendStatus != notSent)
        return line.copyWith({.kotSendStatus = notSent});
    return line;
}

QList<ProductModel> BillingController::activeOrderItems() const
{
    // Mostly nothing is cancelled: then the order's own list, shared, not copied.
    if (std::none_of(orderItems_.cbegin(), orderItems_.cend(),
                     [this](const ProductModel &line) { return resolveKotStatus(line) == cancelled; }))
        return orderItems_;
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
        const double tax = computeTaxAmount(line).toDouble();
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
    const QList<ProductModel> active = activeOrderItems();
    amounts_->sum(active);
    if (!active.isEmpty())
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
    amounts_->setDiscount(amount);
    recalculateTotals();
}

void BillingController::triggerAutoSave()
{
    if (isClearingInputs_)
        return;
    emit autoSaveRequested();
}

} // namespace orvek
