// The lines of a stored bill picked for its refund, and the refund's figures.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "core/utils/amount_parser.h"
#include "money/refund_share.h"

#include <cmath>

namespace orvek {

namespace {

constexpr double refundWeightStep = 0.5;

double refundAmountOf(const ProductModel &line)
{
    return line.isWeighed() ? line.weightValue() : line.quantityValue();
}

ProductModel *refundEntryOf(QList<ProductModel> &entries, const QString &lineId)
{
    for (ProductModel &entry : entries)
        if (entry.lineIdText() == lineId)
            return &entry;
    return nullptr;
}

const ProductModel *refundSoldLineOf(const QList<ProductModel> &sold, const QString &lineId)
{
    for (const ProductModel &line : sold)
        if (line.lineIdText() == lineId)
            return &line;
    return nullptr;
}

// What earlier refunds gave back of each sold line, in the order of the lines.
// The backend counts them by product (or name, for an open item): two lines of
// one product take theirs in turn, each up to what it sold.
std::vector<DecimalQuantity> refundBeforeByLine(const QList<ProductModel> &sold, QHash<QString, qint64> left)
{
    std::vector<DecimalQuantity> before;
    for (const ProductModel &line : sold) {
        qint64 &rest = left[BillingController::refundLineKey(line.id.value_or(QString()), line.name.value_or(QString()))];
        const qint64 taken = std::clamp<qint64>(rest, 0, DecimalQuantity::ofDouble(refundAmountOf(line)).thousandths());
        rest -= taken;
        before.push_back(DecimalQuantity::fromThousandths(taken));
    }
    return before;
}

// What is left to refund of the sold line: what it sold less what earlier refunds gave back.
double refundableAmountOf(const QList<ProductModel> &sold, const QHash<QString, qint64> &refundedBefore,
                          const QString &lineId)
{
    const std::vector<DecimalQuantity> before = refundBeforeByLine(sold, refundedBefore);
    for (qsizetype i = 0; i < sold.size(); ++i)
        if (sold[i].lineIdText() == lineId)
            return (DecimalQuantity::ofDouble(refundAmountOf(sold[i])).thousandths() - before[size_t(i)].thousandths())
                   / 1000.0;
    return 0.0;
}

void setRefundAmount(ProductModel &entry, double amount)
{
    if (entry.isWeighed())
        entry.weight = amount;
    else
        entry.quantity = Quantity::whole(qint64(std::llround(amount)));
}

} // namespace

QVariantList BillingController::refundItemsVariant() const
{
    QVariantList out;
    for (const ProductModel &line : refundItems_)
        out.append(QVariant::fromValue(line));
    return out;
}

void BillingController::toggleRefundItemSelection(const ProductModel &line)
{
    const auto picked = std::find_if(refundItems_.begin(), refundItems_.end(),
                                     [&](const ProductModel &item) { return item.lineId == line.lineId; });
    if (picked != refundItems_.end()) {
        refundItems_.erase(picked);
    } else {
        // A copy: its refund quantity changes apart from the cart. Picked with what
        // is left of it after earlier refunds; nothing left, nothing to pick.
        const double refundable = refundableAmountOf(orderItems_, refundedBefore_, line.lineIdText());
        if (refundSoldLineOf(orderItems_, line.lineIdText()) && refundable <= 0)
            return;
        refundItems_.append(line);
        if (refundSoldLineOf(orderItems_, line.lineIdText()))
            setRefundAmount(refundItems_.last(), std::min(refundAmountOf(line), refundable));
    }
    updateRefundTotal();
}

void BillingController::increaseRefundItemQuantity(const QString &lineId)
{
    ProductModel *entry = refundEntryOf(refundItems_, lineId);
    if (!entry)
        return;
    const double refundable = refundableAmountOf(orderItems_, refundedBefore_, lineId);
    const double step = entry->isWeighed() ? refundWeightStep : 1.0;
    setRefundAmount(*entry, std::min(refundAmountOf(*entry) + step, refundable));
    updateRefundTotal();
}

void BillingController::decreaseRefundItemQuantity(const QString &lineId)
{
    ProductModel *entry = refundEntryOf(refundItems_, lineId);
    if (!entry)
        return;
    const double step = entry->isWeighed() ? refundWeightStep : 1.0;
    setRefundAmount(*entry, std::max(refundAmountOf(*entry) - step, step));
    updateRefundTotal();
}

void BillingController::setRefundItemAmount(const QString &lineId, const QString &text)
{
    ProductModel *entry = refundEntryOf(refundItems_, lineId);
    const std::optional<double> typed = parseStoreAmount(text);
    if (entry && typed && *typed > 0 && (entry->isWeighed() || *typed == std::floor(*typed))) {
        const ProductModel *sold = refundSoldLineOf(orderItems_, lineId);
        setRefundAmount(*entry, sold ? std::min(*typed, refundableAmountOf(orderItems_, refundedBefore_, lineId))
                                     : *typed);
    }
    refreshAfterRefundChange();
}

void BillingController::refreshAfterRefundChange()
{
    updateRefundTotal();
}

QString BillingController::refundLineKey(const QString &productId, const QString &name)
{
    return productId.isEmpty() ? QStringLiteral("name:") + name : QStringLiteral("id:") + productId;
}

void BillingController::setRefundedBefore(QHash<QString, qint64> thousandthsByLine)
{
    refundedBefore_ = std::move(thousandthsByLine);
    updateRefundTotal();
}

void BillingController::updateRefundTotal()
{
    // Every sold line with what this refund and the earlier ones give back of
    // it: the backend stores what refundFigures answers, and the parts of a
    // bill refunded bit by bit add up to its total.
    const std::vector<DecimalQuantity> before = refundBeforeByLine(orderItems_, refundedBefore_);
    std::vector<RefundedLine> lines;
    for (qsizetype i = 0; i < orderItems_.size(); ++i) {
        const ProductModel &sold = orderItems_[i];
        const ProductModel *entry = refundSoldLineOf(refundItems_, sold.lineIdText());
        lines.push_back({Money::ofDouble(sold.price.value_or(0.0)), DecimalQuantity::ofDouble(refundAmountOf(sold)),
                         Money::ofDouble(sold.taxValue()), before[size_t(i)],
                         entry ? DecimalQuantity::ofDouble(refundAmountOf(*entry)) : DecimalQuantity()});
    }
    const RefundFigures figures = refundFigures(lines, Money::ofDouble(discount_));
    for (qsizetype i = 0; i < orderItems_.size(); ++i)
        if (ProductModel *entry = refundEntryOf(refundItems_, orderItems_[i].lineIdText()))
            entry->tax = figures.taxes[size_t(i)].toDouble();
    refundSubtotal_ = figures.subtotal.toDouble();
    refundTax_ = figures.tax.toDouble();
    refundDiscount_ = figures.discount.toDouble();
    refundTotal_ = figures.total.toDouble();
    emit refundChanged();
}

} // namespace orvek
