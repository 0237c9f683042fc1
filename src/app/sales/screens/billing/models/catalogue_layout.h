#pragma once

#include "catalogue/models/product_model.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// How the sales screen's catalogue panel arranges itself for the width it gets,
// and which products its search text and category chip leave on show.
class CatalogueLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double tileHeight READ tileHeightValue CONSTANT)
    Q_PROPERTY(double tileGap READ tileGapValue CONSTANT)
public:
    using QObject::QObject;

    // Grid tiles are this high, and this far apart in both directions.
    static constexpr double tileHeight = 120;
    static constexpr double tileGap = 10;
    double tileHeightValue() const { return tileHeight; }
    double tileGapValue() const { return tileGap; }

    // One column per full 100 of width, and one however narrow the panel is (a panel
    // not laid out yet is 0 wide).
    Q_INVOKABLE int columns(double width) const;
    // Width of one grid tile, the gaps between tiles taken off; never negative.
    Q_INVOKABLE double tileWidth(double width) const;
    // Tile width over tile height; 0 for a panel of no width.
    Q_INVOKABLE double tileAspect(double width) const;
    // The search bar and the chips need more than a sliver.
    Q_INVOKABLE bool showsFilters(double width) const;
    // The mode a fresh layout at this width imposes: the grid when 80 or narrower,
    // the list when over 1000; in between (undefined) the toggle decides.
    Q_INVOKABLE QVariant imposedGridMode(double width) const;

    // A product is shown when its name or code holds the text (ignoring case, spaces
    // kept) and it belongs to the category when one is chosen.
    static bool isShown(const ProductModel &product, const QString &text, const QString &categoryId);
    // The shown products, in the order given.
    Q_INVOKABLE QVariantList matching(const QVariantList &products, const QString &text,
                                      const QString &categoryId) const;
};

} // namespace orvek
