/*
 * Lets the cashier choose a portion of a product, and re-prices the portioned lines when another
 * price list is chosen. The picker gathers the product's portion types and their prices, asks
 * choosePortion for an index and hands the result to addProductAt; a product with no usable
 * portions is added plain. Both flows are coroutines, and this object may be gone after a wait, so
 * they check self before going on. selectPriceList also finds its line again, since the order can
 * change meanwhile.
 */
#include "sales/screens/billing/controllers/item_entry.h"

#include "core/messenger.h"
#include "money/money.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/order_lines.h"

#include <QLoggingCategory>
#include <QScopeGuard>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

QCoro::Task<> ItemEntry::handlePortionSelection(ProductModel product)
{
    if (!product.hasPortions.value_or(false)) {
        addProductAt(product, std::nullopt, std::nullopt, std::nullopt);
        co_return;
    }
    if (isPortionPickerOpen_)
        co_return;
    // Set before the first wait, so a second tap cannot open another picker while the portions are
    // still loading.
    isPortionPickerOpen_ = true;
    QPointer<ItemEntry> self(this);
    // Whichever way the picker ends, it is closed again.
    const auto close = qScopeGuard([self] {
        // The guard also runs on an early return or an exception, perhaps after this object is
        // gone, hence the check.
        if (self)
            self->isPortionPickerOpen_ = false;
    });

    auto portionTypes = catalogue_->fetchProductPortionTypes(product.id.value_or(QString()));
    const auto rows = co_await portionTypes;
    if (!self)
        co_return;
    if (!rows || rows->isEmpty()) {
        addProductAt(product, std::nullopt, std::nullopt, std::nullopt);
        co_return;
    }

    std::optional<QList<ProductPricesModel>> prices;
    if (const auto &priceList = catalogue_->selectedPriceList()) {
        auto read = catalogue_->productPrices(product.id.value_or(QString()), priceList->id);
        prices = co_await read;
    }
    if (!self)
        co_return;

    QList<PortionDisplay> choices;
    const QList<ProductPortionModel> &portions = catalogue_->portions();
    for (const auto &row : *rows) {
        const auto portion = std::find_if(portions.cbegin(), portions.cend(),
                                          [&](const auto &p) { return p.id == row.portionTypeId; });
        if (portion == portions.cend())
            continue;
        // The product's own price stands unless the price list has a priced row for this portion:
        // own 5.00 and row 3.00 give 3.00, while a row without a price leaves 5.00.
        std::optional<Money> price = product.price;
        for (const auto &priceRow : prices.value_or(QList<ProductPricesModel>{})) {
            if (priceRow.portionTypeId == row.portionTypeId && priceRow.price) {
                price = priceRow.price;
                break;
            }
        }
        choices.append({row, *portion, price});
    }
    if (choices.isEmpty()) {
        addProductAt(product, std::nullopt, std::nullopt, std::nullopt);
        co_return;
    }

    const std::optional<int> chosen = co_await choosePortion(product, choices);
    // The answer is an index into choices: with three of them only 0 to 2 are taken, and a cancel
    // adds nothing.
    if (!self || !chosen || *chosen < 0 || *chosen >= choices.size())
        co_return;
    const PortionDisplay &entry = choices[*chosen];
    addProductAt(product, entry.price, entry.portionType.portionTypeId, entry.portion.label);
}

QCoro::Task<std::optional<int>> ItemEntry::choosePortion(const ProductModel &product,
                                                                 const QList<PortionDisplay> &choices)
{
    if (portionChooser_)
        co_return co_await portionChooser_(product, choices);
    // Built before the wait: g++ 12 cannot keep brace lists alive across co_await.
    QVariantList tiles;
    // The tiles keep the order of choices, since the sheet's answer is used as a position in that
    // list.
    for (const auto &choice : choices) {
        QVariantMap tile;
        tile.insert(QString::fromLatin1("label"), choice.portion.labelText());
        // The price as the bill will take it: the view shows the text as it is.
        tile.insert(QString::fromLatin1("price"),
                    choice.price ? QVariant(QString::fromStdString(choice.price->text())) : QVariant());
        tiles.append(tile);
    }
    QVariantMap properties;
    properties.insert(QString::fromLatin1("title"), QString::fromLatin1("Select Portion"));
    properties.insert(QString::fromLatin1("productName"), product.nameText());
    properties.insert(QString::fromLatin1("choices"), tiles);
    const QVariant result = co_await Messenger::instance().openSheet(
        QString::fromLatin1("sales/screens/billing/views/PortionPickerSheet.qml"), properties, true);
    // Tested before toInt, which turns an empty result into 0 and would pick the first portion.
    if (!result.isValid() || result.isNull())
        co_return std::nullopt;
    co_return result.toInt();
}

QCoro::Task<> ItemEntry::selectPriceList(PriceListModel priceList)
{
    QPointer<ItemEntry> self(this);
    catalogue_->setSelectedPriceList(priceList);

    // Each line is re-priced in turn; other actions may change the order in between,
    // so a price is written back to the line it was read for, found again by its id.
    QStringList portionedLines;
    // The ids are collected first because the list may change during the waits. Lines without a
    // portion keep their price.
    for (const auto &line : lines_->items()) {
        if (line.portionId && line.lineId)
            portionedLines.append(*line.lineId);
    }
    for (const QString &lineId : portionedLines) {
        int index = lines_->indexOfLine(lineId);
        if (index < 0)
            continue;
        const ProductModel before = lines_->items()[index];
        std::optional<QList<ProductPricesModel>> prices;
        try {
            auto read = catalogue_->productPrices(before.id.value_or(QString()), priceList.id);
            prices = co_await read;
        } catch (const std::exception &error) {
            qCWarning(lcBilling).noquote() << "fetchProductPrices Exception:" << error.what();
        }
        if (!self)
            co_return;
        // A line that was at index 3 may be at 2 by now. Taking the line afresh also keeps a
        // quantity changed during the read.
        index = lines_->indexOfLine(lineId);
        if (index < 0)
            continue; // removed while its prices were read
        const ProductModel &line = lines_->items()[index];
        std::optional<Money> price;
        for (const auto &row : prices.value_or(QList<ProductPricesModel>{})) {
            // The first row of this portion decides; if it has no price, or the read failed, the
            // catalogue product's price is used below.
            if (row.portionTypeId == line.portionId) {
                price = row.price;
                break;
            }
        }
        if (!price) {
            const ProductModel *catalogue = catalogue_->findProductByCode(line.code.value_or(QString()));
            // A line without a code is looked up by its id instead; one found neither way gets
            // Money().
            if (!catalogue && line.code.value_or(QString()).isEmpty()) {
                const QList<ProductModel> &products = catalogue_->products();
                const auto byId = std::find_if(products.cbegin(), products.cend(),
                                               [&](const ProductModel &p) { return p.id && p.id == line.id; });
                catalogue = byId == products.cend() ? nullptr : &*byId;
            }
            price = catalogue ? catalogue->priceValue() : Money();
        }
        ProductModel repriced = line.copyWith({.price = *price});
        repriced.priceListId = priceList.id;
        // The tax is worked out again only once the new price is on the line.
        lines_->replaceAt(index, lines_->withTaxAmount(repriced));
    }
    // Totals and saving run once, after the last line, even when no line had a portion.
    order_.linesChanged();
    order_.autoSave();
}

void ItemEntry::selectPriceListById(const QString &id)
{
    // The list is copied into the coroutine's own argument, so the pointer need not stay valid
    // across its waits; an unknown id changes nothing.
    if (const PriceListModel *list = catalogue_->priceListById(id))
        selectPriceList(*list);
}

} // namespace orvek
