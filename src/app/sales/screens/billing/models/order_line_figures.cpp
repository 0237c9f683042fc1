/*
 * Works out what one order line shows and which refund buttons it offers, from product lines
 * passed in by the caller. The rules sit in the static methods on typed lists; the overloads
 * taking QVariantList unpack their arguments and hand over to them. Weight and count share one
 * path through amountOf, so totals and refund limits read the same figure. No call stores anything
 * in the object, so the methods need no order.
 */
#include "sales/screens/billing/models/order_line_figures.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/number_text.h"

namespace orvek {

namespace {

// An item that does not convert to ProductModel becomes a default-constructed line instead of
// being skipped, so the result has as many entries as the input.
QList<ProductModel> lines(const QVariantList &list)
{
    QList<ProductModel> out;
    out.reserve(list.size());
    for (const QVariant &item : list)
        out.append(item.value<ProductModel>());
    return out;
}

// Each line has its own controls: two lines of one product are refunded apart.
const ProductModel *sameLine(const QList<ProductModel> &list, const QString &lineId)
{
    // The first match wins. The pointer leads into the caller's list and holds just as long as
    // that list lives unchanged.
    for (const ProductModel &line : list) {
        if (line.lineIdText() == lineId)
            return &line;
    }
    return nullptr;
}

double amountOf(const ProductModel &line)
{
    return line.isWeighed() ? line.weightValue() : line.quantityValue();
}

QString weightText(double kilograms)
{
    return QString::number(kilograms, 'f', 3) + QLatin1Char(' ') + trKey(QStringLiteral("kg"));
}

} // namespace

QString OrderLineFigures::amountText(const ProductModel &line)
{
    return line.isWeighed() ? weightText(line.weightValue()) : plainNumber(line.quantityValue(), 3);
}

ExactAmount OrderLineFigures::lineBase(const ProductModel &line)
{
    // The qualified name reaches the free function; a bare lineBase would find this member
    // instead.
    return orvek::lineBase(line.priceValue(), DecimalQuantity::ofDouble(amountOf(line)));
}

Money OrderLineFigures::lineTotal(const ProductModel &line)
{
    // The base is rounded before the tax is added, so the tax is not rounded with it: 0.333 kg at
    // 9.99 gives 3.32667, rounded 3.33, and with 0.17 tax 3.50.
    return lineBase(line).rounded() + line.taxValue();
}

bool OrderLineFigures::isPickedForRefund(const ProductModel &line, const QList<ProductModel> &refundItems)
{
    for (const ProductModel &picked : refundItems) {
        // When one side has no id, the name alone decides; with two different ids, equal names do
        // not match.
        const bool bothHaveIds = !picked.idText().isEmpty() && !line.idText().isEmpty();
        if (picked.nameText() == line.nameText() && (!bothHaveIds || picked.idText() == line.idText()))
            return true;
    }
    return false;
}

QStringList OrderLineFigures::cells(const ProductModel &line)
{
    const auto figure = [](const Money &amount) { return shownFigure(QString::fromStdString(amount.text())); };
    return {line.nameText(), shownFigure(amountText(line)), figure(line.priceValue()), figure(line.taxValue()),
            figure(lineTotal(line))};
}

OrderLineFigures::RefundControls OrderLineFigures::refundControls(const QString &lineId,
                                                                  const QList<ProductModel> &refundItems,
                                                                  const QList<ProductModel> &orderItems)
{
    const ProductModel *entry = sameLine(refundItems, lineId);
    const ProductModel *sold = sameLine(orderItems, lineId);
    // Without a sold line there is no upper limit to work with, so the controls stay at their
    // defaults even when a refund entry exists.
    if (!sold)
        return {};
    RefundControls controls;
    controls.weighed = sold->isWeighed();
    controls.sold = amountOf(*sold);
    // The smallest refund that minus can still leave. With 3 units sold and 1 picked, plus is on
    // and minus is off; with 3 picked it is the reverse.
    const double smallest = controls.weighed ? 0.5 : 1;
    controls.adjustable = controls.sold > smallest;
    // An unpicked line still reports adjustable, weighed and sold, with amount 0 and shown false.
    if (!entry)
        return controls;
    controls.amount = amountOf(*entry);
    controls.shown = controls.adjustable;
    controls.canDecrease = controls.amount > smallest;
    controls.canIncrease = controls.amount < controls.sold;
    return controls;
}

QString OrderLineFigures::withPreset(const QString &text, const QString &preset)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return preset;
    // A case-sensitive substring match: "no onion, spicy" already holds "spicy" and comes back
    // trimmed but otherwise unchanged.
    if (trimmed.contains(preset))
        return trimmed;
    return trimmed + QStringLiteral(", ") + preset;
}

bool OrderLineFigures::isPickedForRefund(const QString &name, const QString &productId,
                                         const QVariantList &refundItems) const
{
    // Name and id are the two fields the matching reads, so the rest of the line can stay at its
    // defaults.
    ProductModel line;
    line.name = name;
    line.id = productId;
    return isPickedForRefund(line, lines(refundItems));
}

QVariantMap OrderLineFigures::refundControls(const QString &lineId, const QVariantList &refundItems,
                                             const QVariantList &orderItems) const
{
    const RefundControls c = refundControls(lineId, lines(refundItems), lines(orderItems));
    return {{QStringLiteral("adjustable"), c.adjustable},
            {QStringLiteral("shown"), c.shown},
            {QStringLiteral("weighed"), c.weighed},
            {QStringLiteral("amount"), c.amount},
            {QStringLiteral("amountText"), shownFigure(c.weighed ? weightText(c.amount) : plainNumber(c.amount, 3))},
            {QStringLiteral("sold"), c.sold},
            {QStringLiteral("canDecrease"), c.canDecrease},
            {QStringLiteral("canIncrease"), c.canIncrease}};
}

} // namespace orvek
