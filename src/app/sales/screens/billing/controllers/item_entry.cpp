/*
 * Turns a code, a tapped tile or a chosen portion into an order line, merged into a line that
 * already fits or appended as a new one. Codes and tiles end in addResolvedProduct, or branch to
 * handlePortionSelection when the product has portions; portions and direct calls go to
 * addProductAt. Both routes read the scale, look for a matching line, ask acceptsLine and finish
 * in placeLine. A match is an index into the line list, so nothing may wait between finding it and
 * placing the line.
 */
#include "sales/screens/billing/controllers/item_entry.h"

#include "core/translations/app_translations.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_keypad.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/till_details.h"
#include "sales/screens/billing/models/kot_send_status.h"

#include <QLoggingCategory>
#include <QUuid>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

namespace {

using kotstatus::notSent;

// One product can stand on several lines, with different portions for instance, so a line needs
// its own id; selectPriceList finds lines again by it after a wait.
QString newLineId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Adding a product reads the metadata unit when there is metadata, else the top-level one.
ProductUnit addingUnit(const ProductModel &product)
{
    // A product with neither metadata nor a unit counts as qty.
    return product.metadata ? product.metadata->unit : product.unit.value_or(ProductUnit::qty);
}

// Lines of a product are found by its code; a product without a code (tapped on its
// tile) by its id, so it never lands on another product's line.
bool isLineOf(const ProductModel &line, const ProductModel &product)
{
    const QString code = product.code.value_or(QString());
    // With a code, ids are not compared. Without one, both sides must lack a code and share an id;
    // a product with neither code nor id matches no line and so gets a new one.
    if (!code.isEmpty())
        return line.code.value_or(QString()) == code;
    return line.code.value_or(QString()).isEmpty() && product.id && line.id == product.id;
}

} // namespace

// The parts are borrowed and used without null checks, so they must be set and outlive this
// object. The scale may be null or go away early, which the QPointer shows as null.
ItemEntry::ItemEntry(Order order, Parts parts, std::unique_ptr<SoundPlayer> player, LiveWeightSource *weight,
                     QObject *parent)
    : QObject(parent),
      order_(std::move(order)),
      catalogue_(parts.catalogue),
      lines_(parts.lines),
      keypad_(parts.keypad),
      context_(parts.context),
      till_(parts.till),
      sounds_(std::make_unique<SoundQueue>(std::move(player))),
      weight_(weight)
{
}

// --- entry points ---

QCoro::Task<> ItemEntry::addProductByCodeDirect(QString code)
{
    const ProductModel *product = catalogue_->findProductByCode(code);
    if (product && product->hasPortions.value_or(false)) {
        keypad_->clear();
        // A QCoro task starts at once and runs on when dropped, so this coroutine ends without
        // waiting for the picker.
        handlePortionSelection(*product);
        co_return;
    }
    keypad_->setEntry(code, keypad_->displayValue());
    co_await addItemByCode(code);
}

QCoro::Task<> ItemEntry::addCatalogueProduct(ProductModel product)
{
    if (!product.code.value_or(QString()).isEmpty()) {
        co_await addProductByCodeDirect(*product.code);
        co_return;
    }
    if (product.hasPortions.value_or(false)) {
        keypad_->clear();
        handlePortionSelection(product);
        co_return;
    }
    co_await addResolvedProduct(product);
}

void ItemEntry::tapProduct(const QString &productId)
{
    const ProductModel *product = catalogue_->findProductById(productId);
    if (!product) {
        addResolvedProduct(std::nullopt); // gone from the catalogue: the not-found path
        return;
    }
    addCatalogueProduct(*product);
}

QCoro::Task<> ItemEntry::addItemByCode(QString code)
{
    std::optional<ProductModel> found;
    if (const ProductModel *product = catalogue_->findProductByCode(code))
        found = *product;
    co_await addResolvedProduct(std::move(found));
}

QCoro::Task<> ItemEntry::addResolvedProduct(std::optional<ProductModel> product)
{
    QPointer<ItemEntry> self(this);
    try {
        if (!product) {
            playNotFoundSound();
            order_.toast(trKey("product_not_found"));
        } else {
            // A product without a price is priced at the till.
            const bool pricedAtTill = product->priceValue().isZero();
            // An editor closed without a result leaves candidate empty: no line is added, but the
            // keypad is still cleared below.
            std::optional<ProductModel> candidate = product;
            if (pricedAtTill)
                candidate = co_await openLineEditor(*product);
            if (self && candidate) {
                if (addingUnit(*candidate) == ProductUnit::qty && candidate->currentQuantity().toDouble() <= 0)
                    candidate->quantity = Quantity::whole(1);

                const QList<ProductModel> &current = lines_->items();
                int match = -1;
                // The first fitting line wins. A product priced at the till merges only at the
                // same price, so entries of 5.00 and 7.00 stay on separate lines.
                for (int i = 0; i < current.size() && match < 0; ++i) {
                    const auto &line = current[i];
                    if (isLineOf(line, *product) && (!pricedAtTill || line.price == candidate->price)
                        && (!till_->isKOTEnable() || line.kotSendStatus == notSent))
                        match = i;
                }

                // The scale's weight goes first, then one already on the candidate. With neither,
                // the cashier sees why, and the line still goes on to acceptsLine with no weight
                // added.
                double weight = getLiveWeightFromScale();
                if ((candidate->isWeighed() || (match >= 0 && current[match].isWeighed())) && weight <= 0) {
                    if (candidate->weight.value_or(0.0) > 0)
                        weight = *candidate->weight;
                    else
                        order_.toast(trKey(scaleRefusalKey()));
                }

                // A merge adds to a copy of the existing line and keeps its price: 0.5 kg plus 0.3
                // kg from the scale gives 0.8 kg. acceptsLine thus judges the total, not the part
                // added.
                ProductModel line = match < 0 ? candidate->copyWith({.lineId = newLineId()}) : current[match];
                if (match < 0 && candidate->isWeighed())
                    line.weight = weight;
                else if (match >= 0 && line.isWeighed())
                    line.weight = line.weight.value_or(0.0) + weight;
                else if (match >= 0)
                    line.quantity = line.currentQuantity() + candidate->currentQuantity();
                if (order_.acceptsLine(line))
                    placeLine(std::move(line), match);
            }
        }
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error in _addItemByCode:" << error.what();
    }
    // Reached after success, refusal, cancel and a caught exception alike; self is checked because
    // this object may be destroyed while the editor is open.
    if (self)
        keypad_->clear();
}

void ItemEntry::addProduct(const QString &code, std::optional<Money> price, std::optional<QString> portionId,
                                   std::optional<QString> portionName)
{
    const QString trimmed = code.trimmed();
    const ProductModel *product = trimmed.isEmpty() ? nullptr : catalogue_->findProductByCode(trimmed);
    if (!product) {
        qCWarning(lcBilling).noquote() << "addProduct: product not found for code=" + trimmed;
        order_.toast(QStringLiteral("Product not found"));
        return;
    }
    addProductAt(*product, price, std::move(portionId), std::move(portionName));
}

void ItemEntry::addProductAt(const ProductModel &product, std::optional<Money> price,
                                     std::optional<QString> portionId, std::optional<QString> portionName)
{
    const bool weighed = addingUnit(product) == ProductUnit::kg;
    const double amount = weighed ? getLiveWeightFromScale() : 1.0;
    // A tile adds the line all the same; the cashier is told why it weighs nothing.
    if (weighed && amount <= 0)
        order_.toast(trKey(scaleRefusalKey()));
    const Money unitPrice = price.value_or(product.priceValue());
    // With KOT off, or while editing or refunding, a line of any status can take the addition;
    // otherwise only a notSent one does.
    const bool anyStatusMerges = !till_->isKOTEnable() || context_->isEdit() || context_->isRefund() || context_->isRefundEdit();

    const QList<ProductModel> &current = lines_->items();
    int match = -1;
    // Portion ids must agree as well: a half and a full of one product stay apart, and a product
    // without a portion joins only a line without one.
    for (int i = 0; i < current.size() && match < 0; ++i) {
        const auto &line = current[i];
        if (isLineOf(line, product) && line.portionId == portionId
            && (anyStatusMerges || line.kotSendStatus == notSent))
            match = i;
    }

    ProductModel line;
    if (match < 0) {
        const QString name = product.name.value_or(QString());
        line = product.copyWith({.lineId = newLineId(),
                                 .name = portionName ? name + " (" + *portionName + ")" : name,
                                 .price = unitPrice});
        // Assigned after the copy so that an empty value also replaces whatever the product
        // carried.
        line.portionId = portionId;
        line.portionName = portionName;
        const std::optional<PriceListModel> &priceList = catalogue_->selectedPriceList();
        line.priceListId = priceList ? priceList->id : std::nullopt;
        if (weighed)
            line.weight = amount;
        else
            line.quantity = Quantity::real(1.0);
    } else {
        // The new price applies to the whole merged line: 2 at 5.00 plus 1 at 6.00 become 3 at
        // 6.00. Name, portion and price list stay those of the existing line.
        line = current[match].copyWith({.price = unitPrice});
        if (line.isWeighed())
            line.weight = line.weight.value_or(0.0) + amount;
        else
            line.quantity = line.currentQuantity() + Quantity::real(1.0);
    }
    if (order_.acceptsLine(line))
        placeLine(std::move(line), match);
}

void ItemEntry::placeLine(ProductModel line, int match)
{
    // Tax is worked out last, on the line as it will be stored, and the list is changed before
    // finishAdding so that the totals see it.
    line = lines_->withTaxAmount(lines_->ensureKotNotSent(line));
    if (match < 0)
        lines_->append(line);
    else
        lines_->replaceAt(match, line);
    finishAdding();
}

void ItemEntry::finishAdding()
{
    playAddSound();
    emit scrollToBottomRequested();
    order_.linesChanged();
}

// The product is held by reference across the wait, so the caller must keep it alive. An editor
// set through setLineEditor takes precedence over the order's own.
QCoro::Task<std::optional<ProductModel>> ItemEntry::openLineEditor(const ProductModel &product)
{
    if (lineEditor_)
        co_return co_await lineEditor_(product);
    co_return co_await order_.editLine(product);
}

// --- scale ---

double ItemEntry::getLiveWeightFromScale() const
{
    // A scale object that was destroyed reads as null here, like one never given. The isfinite
    // test below is needed because NaN <= 0 is false and would pass as a weight.
    if (!weight_ || !weight_->latest())
        return 0.0;
    const WeightReading &reading = *weight_->latest();
    // An unsteady pan, an empty one or a tare below zero is no weight to sell by.
    if (!reading.stable || !std::isfinite(reading.kg) || reading.kg <= 0)
        return 0.0;
    return reading.kg;
}

// Meant for use after getLiveWeightFromScale gave 0: any stable reading is reported as zero, which
// covers negative and non-finite ones too.
const char *ItemEntry::scaleRefusalKey() const
{
    if (!weight_ || !weight_->latest())
        return "scale_not_connected_msg";
    return weight_->latest()->stable ? "scale_zero_msg" : "scale_unstable_msg";
}

// --- sounds ---

void ItemEntry::playSound(const QString &assetPath)
{
    sounds_->enqueue(assetPath);
}

void ItemEntry::playAddSound()
{
    playSound(QStringLiteral("sounds/ding.mp3"));
}

void ItemEntry::playNotFoundSound()
{
    playSound(QStringLiteral("sounds/notfound.mp3"));
}

void ItemEntry::playRemoveSound()
{
    playSound(QStringLiteral("sounds/remove.mp3"));
}

void ItemEntry::playClickSound()
{
    playSound(QStringLiteral("sounds/click.mp3"));
}

} // namespace orvek
