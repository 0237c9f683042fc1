/*
 * Answers the catalogue panel's layout questions from its width alone, and filters products by
 * text and category. The methods keep no state, so QML may call them in any order; each width
 * first passes through one clean-up step, except in the over-1000 comparison.
 */
#include "sales/screens/billing/models/catalogue_layout.h"

#include <cmath>

namespace orvek {

namespace {

// NaN and negative widths come from layouts that have not run yet.
double usable(double width)
{
    // Infinity becomes 0 too; converting it or NaN to int in columns() would be undefined.
    return std::isfinite(width) && width > 0 ? width : 0;
}

} // namespace

int CatalogueLayout::columns(double width) const
{
    return std::max(1, static_cast<int>(usable(width) / 100));
}

double CatalogueLayout::tileWidth(double width) const
{
    const int count = columns(width);
    // A width of 350 gives 3 columns and 2 gaps: (350 - 20) / 3 = 110.
    return std::max(0.0, (usable(width) - tileGap * (count - 1)) / count);
}

double CatalogueLayout::tileAspect(double width) const
{
    return tileWidth(width) / tileHeight;
}

bool CatalogueLayout::showsFilters(double width) const
{
    return usable(width) > 80;
}

QVariant CatalogueLayout::imposedGridMode(double width) const
{
    if (usable(width) <= 80)
        return true;
    if (width > 1000)
        return false;
    // An invalid QVariant reaches QML as undefined.
    return {};
}

bool CatalogueLayout::isShown(const ProductModel &product, const QString &text, const QString &categoryId)
{
    const QString needle = text.toLower();
    const bool textMatches =
        product.nameText().toLower().contains(needle) || product.codeText().toLower().contains(needle);
    // Every string contains the empty text, so an empty search leaves only the category to decide.
    return textMatches && (categoryId.isEmpty() || product.categoryIdText() == categoryId);
}

QVariantList CatalogueLayout::matching(const QVariantList &products, const QString &text,
                                       const QString &categoryId) const
{
    QVariantList shown;
    for (const QVariant &product : products) {
        if (isShown(product.value<ProductModel>(), text, categoryId))
            shown.append(product);
    }
    return shown;
}

} // namespace orvek
