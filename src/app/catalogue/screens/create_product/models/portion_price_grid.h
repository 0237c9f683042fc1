#pragma once

#include "money/money.h"
#include "money/order_arithmetic.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvek {

// The Portion tab's price grid: for each portion type the product offers, one row
// per price list with a price cell and a price-with-tax cell, as typed. Typing in
// one cell of a row rewrites the other one from the tax rate.
class PortionPriceGrid
{
public:
    struct Row
    {
        QString price;
        QString priceWithTax;
    };

    // Cells for every price list given, unless the portion type has them already
    // (lists loaded later get no cells for portion types added before).
    void addPortion(const QString &portionTypeId, const QStringList &priceListIds);
    void removePortion(const QString &portionTypeId);
    bool hasCell(const QString &portionTypeId, const QString &priceListId) const;
    Row row(const QString &portionTypeId, const QString &priceListId) const;
    // The price lists with cells for the portion type, in the order they were given.
    QStringList priceListsOf(const QString &portionTypeId) const;

    // Sets one cell as typed and recomputes the other cell of its row.
    void typeCell(const QString &portionTypeId, const QString &priceListId, bool withTax, const QString &text,
                  PercentRate rate);
    // Both cells from a stored price.
    void fillFromPrice(const QString &portionTypeId, const QString &priceListId, Money price, PercentRate rate);
    // Every price-with-tax cell again from its price cell (after a tax change).
    void retax(PercentRate rate);

private:
    QHash<QString, QStringList> order_;
    QHash<QString, QHash<QString, Row>> cells_;
};

} // namespace orvek
