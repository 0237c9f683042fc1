/*
 * Keeps the typed price texts in a nested hash, portion type first and price list second, beside a
 * separate list of each portion type's price lists, because a hash has no dependable order. Cells
 * come into being only when a portion type is added; later writes to a pair without a cell are
 * ignored.
 */
#include "catalogue/screens/create_product/models/portion_price_grid.h"

#include "catalogue/screens/create_product/models/price_text.h"

namespace orvek {

void PortionPriceGrid::addPortion(const QString &portionTypeId, const QStringList &priceListIds)
{
    // Adding a portion type again must not wipe the texts already typed for it.
    if (cells_.contains(portionTypeId))
        return;
    QHash<QString, Row> rows;
    for (const QString &list : priceListIds)
        rows.insert(list, Row{});
    cells_.insert(portionTypeId, rows);
    order_.insert(portionTypeId, priceListIds);
}

void PortionPriceGrid::removePortion(const QString &portionTypeId)
{
    cells_.remove(portionTypeId);
    order_.remove(portionTypeId);
}

bool PortionPriceGrid::hasCell(const QString &portionTypeId, const QString &priceListId) const
{
    return cells_.value(portionTypeId).contains(priceListId);
}

PortionPriceGrid::Row PortionPriceGrid::row(const QString &portionTypeId, const QString &priceListId) const
{
    return cells_.value(portionTypeId).value(priceListId);
}

QStringList PortionPriceGrid::priceListsOf(const QString &portionTypeId) const { return order_.value(portionTypeId); }

void PortionPriceGrid::typeCell(const QString &portionTypeId, const QString &priceListId, bool withTax,
                                const QString &text, PercentRate rate)
{
    // Without this check the operator[] below would insert a row that order_ knows nothing about.
    if (!hasCell(portionTypeId, priceListId))
        return;
    Row &cell = cells_[portionTypeId][priceListId];
    // Text that is not a price counts as zero for the other cell, while the typed cell keeps it
    // verbatim.
    const Money value = parsePriceText(text).value_or(Money());
    if (withTax) {
        cell.priceWithTax = text;
        // At a rate of 20 %, typing 12 with tax gives a price of 12 × 100 / 120 = 10.
        cell.price = priceFieldText(priceBeforeTax(value, rate));
    } else {
        cell.price = text;
        cell.priceWithTax = priceFieldText(priceWithTax(value, rate));
    }
}

void PortionPriceGrid::fillFromPrice(const QString &portionTypeId, const QString &priceListId, Money price,
                                     PercentRate rate)
{
    if (!hasCell(portionTypeId, priceListId))
        return;
    cells_[portionTypeId][priceListId] = Row{priceFieldText(price), priceFieldText(priceWithTax(price, rate))};
}

// The price cell is the basis even if the other was typed last: 10 shown as 12 at 20 % becomes 11
// at 10 %.
void PortionPriceGrid::retax(PercentRate rate)
{
    for (auto &rows : cells_)
        for (Row &cell : rows)
            cell.priceWithTax = priceFieldText(priceWithTax(parsePriceText(cell.price).value_or(Money()), rate));
}

} // namespace orvek
