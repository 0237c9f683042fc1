/*
 * Holds the order's lines with the selected row, the kitchen note and the open item count, and
 * announces their changes. Writes to the list end in itemsChanged, which also brings model_ up to
 * date. resolveKotStatus joins a line's stored status with the till's setting; removal, protection
 * and the list of active lines all rest on its answer. Tax amounts are stored on the lines but not
 * recomputed when a line is written: refreshAllLineTaxes must run after a change for them to
 * follow.
 */
#include "sales/screens/billing/controllers/order_lines.h"

#include "core/assign_property.h"
#include "core/record_variants.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/till_details.h"
#include "sales/screens/billing/models/kot_send_status.h"
#include "sales/screens/billing/models/order_line_figures.h"

#include <algorithm>

namespace orvek {

namespace {

// The answer for a line the kitchen has no part in; being neither sent nor cancelled, such a line
// stays free to change.
const QString orderLinesNotApplicable = QStringLiteral("notApplicable");

} // namespace

OrderLines::OrderLines(const CatalogueBrowser *catalogue, const TillDetails *till, const OrderContext *context,
                       QObject *parent)
    : QObject(parent), catalogue_(catalogue), till_(till), context_(context)
{
    // Connected in the constructor, ahead of outside listeners: Qt calls slots in the order of
    // connection, so those find the model already updated.
    connect(this, &OrderLines::itemsChanged, &model_, [this] { model_.follow(items_); });
}

bool OrderLines::kitchenOn() const
{
    return till_->isKOTEnable();
}

QVariantList OrderLines::itemsVariant() const
{
    return recordVariants(items_);
}

// The index is not checked against the list; -1 means no selection, and readers must test the
// range themselves.
void OrderLines::setSelectedIndex(int index)
{
    assignProperty(this, selectedIndex_, index, &OrderLines::selectedIndexChanged);
}

void OrderLines::setItems(QList<ProductModel> lines)
{
    assignProperty(this, items_, std::move(lines), &OrderLines::itemsChanged);
}

// An index out of range is ignored without a sign, so a caller cannot tell it from a line that did
// not change.
void OrderLines::replaceAt(int index, ProductModel line)
{
    if (index < 0 || index >= items_.size())
        return;
    assignProperty(this, items_[index], std::move(line), &OrderLines::itemsChanged);
}

void OrderLines::append(ProductModel line)
{
    items_.append(std::move(line));
    emit itemsChanged();
}

// True means the index was valid, not that the list got shorter: a sent line is only marked
// cancelled, and one already cancelled stays as it is.
bool OrderLines::removeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return false;
    // With the kitchen off or during an edit the status stays empty, which leads to real removal
    // below.
    const QString status = kitchenOn() && !context_->editModesOn() ? resolveKotStatus(items_[index]) : QString();
    if (status == kotstatus::sent) {
        // The kitchen has it: it stays, cancelled, until a ticket tells the kitchen.
        replaceAt(index, items_[index].copyWith({.kotSendStatus = kotstatus::cancelled}));
    } else if (status != kotstatus::cancelled) {
        items_.removeAt(index);
        // The selection stays on the line it was on; a removed line's goes. Both are in
        // place before either is announced: a row never reads a selection not yet moved.
        const int selectedBefore = selectedIndex_;
        // With row 3 selected, removing row 1 moves the selection to 2, removing row 3 clears it,
        // and removing row 5 leaves it.
        if (selectedIndex_ == index)
            selectedIndex_ = -1;
        else if (selectedIndex_ > index)
            --selectedIndex_;
        emit itemsChanged();
        if (selectedIndex_ != selectedBefore)
            emit selectedIndexChanged();
    }
    return true;
}

void OrderLines::setNote(int index, const QString &note)
{
    if (index < 0 || index >= items_.size())
        return;
    const ProductModel &line = items_[index];
    // Starts from the line's own metadata so that its other fields survive the new note.
    Metadata metadata = line.metadata.value_or(Metadata{});
    metadata.note = note;
    replaceAt(index, line.copyWith({.metadata = metadata}));
}

void OrderLines::setKotNote(const QString &note)
{
    assignProperty(this, kotNote_, note, &OrderLines::kotNoteChanged);
}

// The first number after a clear is 1. Removing an open item does not give its number back, so
// numbers do not repeat within an order.
int OrderLines::nextOpenItemNumber()
{
    ++openItemCount_;
    emit openItemCountChanged();
    return openItemCount_;
}

void OrderLines::clear()
{
    // The selection goes first, so no listener finds a selected row in an emptied list.
    setSelectedIndex(-1);
    assignProperty(this, openItemCount_, 0, &OrderLines::openItemCountChanged);
    setItems({});
}

int OrderLines::indexOfLine(const QString &lineId) const
{
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i].lineId == lineId)
            return i;
    }
    return -1;
}

// A cancelled line is protected too, as it waits for the kitchen to be told.
bool OrderLines::isProtectedLine(const ProductModel &line) const
{
    if (!kitchenOn() || context_->editModesOn())
        return false;
    const QString status = resolveKotStatus(line);
    return status == kotstatus::sent || status == kotstatus::cancelled;
}

// --- taxes ---

const TaxsettingsModel *OrderLines::findTax(const QString &taxId) const
{
    // The result points into the catalogue's taxes, so callers use it at once and do not keep it.
    for (const auto &tax : catalogue_->taxes()) {
        if (tax.id == taxId)
            return &tax;
    }
    return nullptr;
}

ExactAmount OrderLines::lineBaseAmount(const ProductModel &line)
{
    return OrderLineFigures::lineBase(line);
}

// A missing id, an unknown tax and a tax without a rate all give the default rate, so callers
// cannot tell them apart here.
PercentRate OrderLines::taxRateForId(const std::optional<QString> &taxId) const
{
    if (!taxId || taxId->isEmpty())
        return {};
    const TaxsettingsModel *tax = findTax(*taxId);
    return tax && tax->rate ? PercentRate::ofDouble(*tax->rate) : PercentRate();
}

Money OrderLines::computeTaxAmount(const ProductModel &line) const
{
    // Rounded once, at the end: 5% of 3.33 is 0.1665 and becomes 0.17.
    return lineBaseAmount(line).percent(taxRateForId(line.taxId)).rounded();
}

ProductModel OrderLines::withTaxAmount(const ProductModel &line) const
{
    return line.copyWith({.tax = computeTaxAmount(line)});
}

double OrderLines::taxPercentOf(const ProductModel &line) const
{
    return taxRateForId(line.taxId).toDouble();
}

void OrderLines::refreshAllLineTaxes()
{
    // Only lines whose tax really moves are copied, and views hear of it only then:
    // adding to one line of a long order leaves the others as they are.
    bool changed = false;
    // The lookup comes before the computation because computeTaxAmount would treat a tax not found
    // as the default rate and overwrite the stored amount.
    for (auto &line : items_) {
        // A line without a tax, or whose tax is not loaded (or gone), keeps the tax it has.
        if (!line.taxId || line.taxId->isEmpty() || !findTax(*line.taxId))
            continue;
        const Money tax = computeTaxAmount(line);
        if (line.tax == tax)
            continue;
        line = line.copyWith({.tax = tax});
        changed = true;
    }
    // One signal for the whole pass, sent after the loop: a listener that changed the lines during
    // it would upset the iteration.
    if (changed)
        emit itemsChanged();
}

// --- the kitchen ---

QString OrderLines::resolveKotStatus(const ProductModel &line) const
{
    const QString stored = line.kotSendStatus.value_or(QString()).trimmed();
    if (stored.isEmpty())
        return kitchenOn() ? kotstatus::notSent : orderLinesNotApplicable;
    // A line that does not say whether it goes to the kitchen counts as one that does.
    if (!line.sendToKitchen.value_or(true))
        return orderLinesNotApplicable;
    return line.kotSendStatus.value_or(QString());
}

// This also turns a sent or cancelled status back to not sent, so protection has to be checked
// before the call. With the kitchen off the line comes back as it was.
ProductModel OrderLines::ensureKotNotSent(const ProductModel &line) const
{
    if (kitchenOn() && line.kotSendStatus != kotstatus::notSent)
        return line.copyWith({.kotSendStatus = kotstatus::notSent});
    return line;
}

QList<ProductModel> OrderLines::activeOrderItems() const
{
    // Mostly nothing is cancelled: then the order's own list, shared, not copied.
    if (std::none_of(items_.cbegin(), items_.cend(),
                     [this](const ProductModel &line) { return resolveKotStatus(line) == kotstatus::cancelled; }))
        return items_;
    // Order is kept but positions shift once a cancelled line is left out, so an index into this
    // list does not fit replaceAt or removeAt.
    QList<ProductModel> active;
    for (const auto &line : items_) {
        if (resolveKotStatus(line) != kotstatus::cancelled)
            active.append(line);
    }
    return active;
}

} // namespace orvek
