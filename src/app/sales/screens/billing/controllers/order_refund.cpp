#include "sales/screens/billing/controllers/order_refund.h"

#include "core/record_variants.h"
#include "core/utils/amount_parser.h"
#include "money/refund_share.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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
        qint64 &rest = left[OrderRefund::lineKey(line.id.value_or(QString()), line.name.value_or(QString()))];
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

QVariantList OrderRefund::refundItemsVariant() const
{
    return recordVariants(shown_.items);
}

void OrderRefund::toggle(const ProductModel &line)
{
    const Sale sold = sale();
    QList<ProductModel> items = shown_.items;
    const auto picked = std::find_if(items.begin(), items.end(),
                                     [&](const ProductModel &item) { return item.lineId == line.lineId; });
    if (picked != items.end()) {
        items.erase(picked);
    } else {
        // A copy: its refund quantity changes apart from the cart. Picked with what
        // is left of it after earlier refunds; nothing left, nothing to pick.
        const bool isSold = refundSoldLineOf(sold.lines, line.lineIdText()) != nullptr;
        const double refundable = refundableAmountOf(sold.lines, refundedBefore_, line.lineIdText());
        if (isSold && refundable <= 0)
            return;
        items.append(line);
        if (isSold)
            setRefundAmount(items.last(), std::min(refundAmountOf(line), refundable));
    }
    show(figuresOf(std::move(items), sold));
}

void OrderRefund::toggleAt(int row)
{
    const Sale sold = sale();
    if (row >= 0 && row < sold.lines.size())
        toggle(sold.lines.at(row));
}

void OrderRefund::increase(const QString &lineId)
{
    QList<ProductModel> items = shown_.items;
    ProductModel *entry = refundEntryOf(items, lineId);
    if (!entry)
        return;
    const Sale sold = sale();
    const double refundable = refundableAmountOf(sold.lines, refundedBefore_, lineId);
    const double step = entry->isWeighed() ? refundWeightStep : 1.0;
    setRefundAmount(*entry, std::min(refundAmountOf(*entry) + step, refundable));
    show(figuresOf(std::move(items), sold));
}

void OrderRefund::decrease(const QString &lineId)
{
    QList<ProductModel> items = shown_.items;
    ProductModel *entry = refundEntryOf(items, lineId);
    if (!entry)
        return;
    const double step = entry->isWeighed() ? refundWeightStep : 1.0;
    setRefundAmount(*entry, std::max(refundAmountOf(*entry) - step, step));
    show(figuresOf(std::move(items), sale()));
}

void OrderRefund::setAmount(const QString &lineId, const QString &text)
{
    const Sale sold = sale();
    QList<ProductModel> items = shown_.items;
    ProductModel *entry = refundEntryOf(items, lineId);
    const std::optional<double> typed = parseStoreAmount(text);
    if (entry && typed && *typed > 0 && (entry->isWeighed() || *typed == std::floor(*typed))) {
        const bool isSold = refundSoldLineOf(sold.lines, lineId) != nullptr;
        setRefundAmount(*entry, isSold ? std::min(*typed, refundableAmountOf(sold.lines, refundedBefore_, lineId))
                                       : *typed);
    }
    show(figuresOf(std::move(items), sold));
}

void OrderRefund::recompute()
{
    show(figuresOf(shown_.items, sale()));
}

QString OrderRefund::lineKey(const QString &productId, const QString &name)
{
    return productId.isEmpty() ? QStringLiteral("name:") + name : QStringLiteral("id:") + productId;
}

void OrderRefund::setRefundedBefore(QHash<QString, qint64> thousandthsByLine)
{
    refundedBefore_ = std::move(thousandthsByLine);
    recompute();
}

void OrderRefund::setLineDiscounts(QHash<QString, Money> byLineId)
{
    lineDiscounts_ = std::move(byLineId);
    recompute();
}

void OrderRefund::clear()
{
    refundedBefore_.clear();
    lineDiscounts_.clear();
    show({});
}

OrderRefund::Shown OrderRefund::figuresOf(QList<ProductModel> items, const Sale &sold) const
{
    // Every sold line with what this refund and the earlier ones give back of
    // it: the backend stores what refundFigures answers, and the parts of a
    // bill refunded bit by bit add up to its total.
    const std::vector<DecimalQuantity> before = refundBeforeByLine(sold.lines, refundedBefore_);
    std::vector<RefundedLine> lines;
    Money lineDiscounts;
    QStringList refundedInFull;
    for (qsizetype i = 0; i < sold.lines.size(); ++i) {
        const ProductModel &line = sold.lines[i];
        const ProductModel *entry = refundSoldLineOf(items, line.lineIdText());
        const DecimalQuantity soldAmount = DecimalQuantity::ofDouble(refundAmountOf(line));
        if (before[size_t(i)] >= soldAmount)
            refundedInFull.append(line.lineIdText());
        const Money ownDiscount = lineDiscounts_.value(line.lineIdText());
        lineDiscounts += ownDiscount;
        lines.push_back({line.priceValue(), soldAmount, line.taxValue(), before[size_t(i)],
                         entry ? DecimalQuantity::ofDouble(refundAmountOf(*entry)) : DecimalQuantity(), ownDiscount});
    }
    // The sale's discount holds its lines' own: what is left is the bill's, shared by every line.
    const RefundFigures figures = refundFigures(lines, max(Money(), sold.discount - lineDiscounts));
    for (qsizetype i = 0; i < sold.lines.size(); ++i)
        if (ProductModel *entry = refundEntryOf(items, sold.lines[i].lineIdText()))
            entry->tax = figures.taxes[size_t(i)];
    const bool nothingLeft = !sold.lines.isEmpty() && refundedInFull.size() == sold.lines.size();
    return {std::move(items), figures.subtotal, figures.tax, figures.discount, figures.total, nothingLeft,
            std::move(refundedInFull)};
}

void OrderRefund::show(Shown next)
{
    // Every figure is in place before the first signal: a listener reads them together.
    const Shown before = std::exchange(shown_, std::move(next));
    if (shown_.items != before.items)
        emit refundItemsChanged();
    if (shown_.items.isEmpty() != before.items.isEmpty())
        emit hasRefundItemsChanged();
    if (shown_.subtotal != before.subtotal)
        emit refundSubtotalChanged();
    if (shown_.tax != before.tax)
        emit refundTaxChanged();
    if (shown_.total != before.total)
        emit refundTotalChanged();
    if (shown_.fullyRefunded != before.fullyRefunded)
        emit isFullyRefundedChanged();
    if (shown_.refundedInFull != before.refundedInFull)
        emit refundedInFullLineIdsChanged();
}

} // namespace orvek
