/*
 * Narrows the products of the last answer to those matching the filter and serves them as rows.
 * New products or a new filter both end in refilter(), which rebuilds shown_ from all_ and keys_.
 * Category names are kept apart and looked up when a row is drawn, so they may arrive before or
 * after the products.
 */
#include "catalogue/models/product_list_model.h"

namespace orvek {

void ProductListModel::setProducts(QList<ProductModel> products)
{
    all_ = std::move(products);
    // The keys run parallel to the products, keys_[i] belonging to all_[i], so both must be
    // rebuilt together.
    keys_.clear();
    keys_.reserve(all_.size());
    // Name and barcode joined by a character neither holds, so a match never
    // spans the two.
    for (const ProductModel &product : all_)
        keys_.append(product.nameText().toLower() + QChar(0x1F) + product.codeText().toLower());
    refilter();
}

void ProductListModel::setFilter(const QString &lowerText)
{
    if (filter_ == lowerText)
        return;
    filter_ = lowerText;
    refilter();
}

void ProductListModel::setCategoryNames(QHash<QString, QString> namesById)
{
    categoryNames_ = std::move(namesById);
    // The rows stay and only their category name is announced as changed. The range includes its
    // last row, 0 to 2 for three products, so an empty list has none to announce.
    if (!shown_.isEmpty())
        emit dataChanged(index(0), index(int(shown_.size()) - 1), {CategoryNameRole});
}

void ProductListModel::refilter()
{
    QList<ProductModel> matching;
    if (filter_.isEmpty()) {
        matching = all_;
    } else {
        // The keys are lower-cased, so a filter with a capital letter would match nothing.
        for (qsizetype i = 0; i < all_.size(); ++i)
            if (keys_.at(i).contains(filter_))
                matching.append(all_.at(i));
    }
    resetRecords(shown_, std::move(matching));
}

QVariant ProductListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const ProductModel &product = shown_.at(index.row());
    switch (role) {
    case ProductIdRole: return product.idText();
    case NameRole: return product.nameText();
    // An id without a known name gives an empty string.
    case CategoryNameRole: return categoryNames_.value(product.categoryIdText());
    case PriceCentsRole: return product.priceCents();
    case ImageUrlRole: return product.imageAddress();
    case IsKgRole: return product.isWeighed();
    case HasPortionsRole: return product.hasPortions.value_or(false);
    // A product without the flag counts as active, whereas one without the portions flag counts as
    // having none.
    case IsActiveRole: return product.isActive.value_or(true);
    default: return {};
    }
}

QHash<int, QByteArray> ProductListModel::roleNames() const
{
    return {{ProductIdRole, "productId"}, {NameRole, "name"},         {CategoryNameRole, "categoryName"},
            {PriceCentsRole, "priceCents"},         {ImageUrlRole, "imageUrl"}, {IsKgRole, "isKg"},
            {HasPortionsRole, "hasPortions"}, {IsActiveRole, "isActive"}};
}

} // namespace orvek
