// Changing a line after it was added: the line editor, the scale again, the
// line's note, the order's kitchen note, and removing. While kitchen tickets are
// on, a line the kitchen already has keeps its note and is cancelled, not dropped.
#include "sales/screens/billing/controllers/line_edits.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "sales/screens/billing/controllers/item_entry.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_lines.h"

#include <QPointer>
#include <QVariantMap>

namespace orvek {

namespace {

// The editor's answer applied to the line: its name, price and amount (the
// weight of a weighed line, else the quantity). Nothing when the amount is not
// a number above 0.
std::optional<ProductModel> editedLine(const ProductModel &line, const QVariantMap &answer)
{
    bool isNumber = false;
    const double amount = answer.value(QStringLiteral("quantity")).toDouble(&isNumber);
    if (!isNumber || !(amount > 0))
        return std::nullopt;
    ProductChanges changes;
    // The decimal as written; not a number: 0; past what Money holds, the largest
    // amount, which the line bounds refuse.
    const QVariant price = answer.value(QStringLiteral("price"));
    changes.price = Money::parse(price.toString().toStdString()).value_or(Money::ofDouble(price.toDouble()));
    const QVariant name = answer.value(QStringLiteral("name"));
    if (name.isValid())
        changes.name = name.toString();
    if (line.isWeighed())
        changes.weight = amount;
    else
        changes.quantity = Quantity::real(amount);
    return line.copyWith(changes);
}

} // namespace

LineEdits::LineEdits(Order order, Parts parts, QObject *parent)
    : QObject(parent), order_(std::move(order)), lines_(parts.lines), amounts_(parts.amounts), entry_(parts.entry)
{
}

QCoro::Task<std::optional<ProductModel>> LineEdits::showEditDialog(ProductModel line, bool isEdit, int index)
{
    QPointer<LineEdits> self(this);
    QVariantMap properties;
    const QString title = isEdit ? trKey(QStringLiteral("edit_product")) : QStringLiteral("Add Product");
    properties.insert(QStringLiteral("title"), title);
    properties.insert(QStringLiteral("confirmLabel"), isEdit ? trKey(QStringLiteral("update")) : QStringLiteral("Add"));
    properties.insert(QStringLiteral("product"), QVariant::fromValue(line));
    properties.insert(QStringLiteral("taxRate"), lines_->taxPercentOf(line));
    properties.insert(QStringLiteral("currencySymbol"), getCurrencySymbol());
    const QString sheetFile = QStringLiteral("sales/screens/billing/views/LineEditorSheet.qml");
    auto sheet = Messenger::instance().openSheet(sheetFile, properties);
    const QVariant answer = co_await sheet;
    if (!self)
        co_return std::nullopt;
    const std::optional<ProductModel> changed = editedLine(line, answer.toMap());
    if (!changed || !order_.acceptsLine(*changed))
        co_return std::nullopt;
    const ProductModel edited = lines_->withTaxAmount(*changed);
    if (index != -1) {
        // The order may have moved while the editor was open: the edit goes to
        // the same line, wherever it is now, and to no other.
        const QList<ProductModel> &current = lines_->items();
        const bool samePlace = index >= 0 && index < current.size() && current[index].lineId == line.lineId;
        const int at = samePlace ? index : (line.lineId ? lines_->indexOfLine(*line.lineId) : -1);
        if (at >= 0) {
            lines_->replaceAt(at, edited);
            order_.retotal();
        }
    }
    co_return edited;
}

void LineEdits::editLineAt(int index)
{
    if (index >= 0 && index < lines_->items().size())
        showEditDialog(lines_->items()[index], true, index);
}

void LineEdits::reMesure(int index)
{
    if (index < 0 || index >= lines_->items().size())
        return;
    const double weight = entry_->getLiveWeightFromScale();
    if (weight <= 0)
        return; // nothing on the scale: the line keeps its weight
    const ProductModel weighed = lines_->items()[index].copyWith({.weight = weight});
    if (!order_.acceptsLine(weighed))
        return;
    lines_->replaceAt(index, weighed);
    order_.retotal();
}

void LineEdits::updateProductNote(int index, const QString &note)
{
    if (index < 0 || index >= lines_->items().size())
        return;
    if (lines_->isProtectedLine(lines_->items()[index])) {
        order_.toast(trKey(QStringLiteral("cannot_modify_items")));
        return;
    }
    lines_->setNote(index, note);
    order_.autoSave();
}

void LineEdits::updateKOTNote(const QString &note)
{
    lines_->setKotNote(note);
    order_.autoSave();
}

void LineEdits::removeItemAt(int index)
{
    if (!lines_->removeAt(index)) {
        if (lines_->items().isEmpty())
            amounts_->show({amounts_->subtotal(), amounts_->totalTax(), Money(), Money()});
        return;
    }
    order_.retotal();
    entry_->playRemoveSound();
}

} // namespace orvek
