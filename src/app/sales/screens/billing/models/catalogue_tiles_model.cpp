/*
 * Serves catalogue products as list rows, narrowed by a search text and a category. The setters
 * make their changes through one reset step, which rebuilds the positions of the matching products
 * and then signals the counts that differ. Reads map a row back to a product through those
 * positions, or directly when no filter is set.
 */
#include "sales/screens/billing/models/catalogue_tiles_model.h"

#include "sales/screens/billing/models/catalogue_layout.h"

namespace orvek {

void CatalogueTilesModel::setProducts(const QList<ProductModel> &products)
{
    reshow([&] { products_ = products; });
}

void CatalogueTilesModel::setSearch(const QString &text)
{
    // An unchanged text stops here, sparing the views a full reset.
    if (text == search_)
        return;
    reshow([&] { search_ = text; });
    emit filterChanged();
}

void CatalogueTilesModel::setCategoryId(const QString &categoryId)
{
    if (categoryId == categoryId_)
        return;
    reshow([&] { categoryId_ = categoryId; });
    emit filterChanged();
}

void CatalogueTilesModel::reshow(const std::function<void()> &change)
{
    // Taken before the change, as both read the members that change() replaces.
    const int totalBefore = total();
    const int countBefore = count();
    beginResetModel();
    change();
    // Must follow change(), since it filters with the new list, text and category.
    refilter();
    endResetModel();
    if (total() != totalBefore)
        emit totalChanged();
    if (count() != countBefore)
        emit countChanged();
}

void CatalogueTilesModel::refilter()
{
    shown_.clear();
    if (!filtering())
        return; // every product shows: no list of positions at all
    for (qsizetype i = 0; i < products_.size(); ++i)
        if (CatalogueLayout::isShown(products_.at(i), search_, categoryId_))
            shown_.push_back(i);
}

int CatalogueTilesModel::recordCount() const
{
    return filtering() ? static_cast<int>(shown_.size()) : total();
}

const ProductModel *CatalogueTilesModel::shownAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return nullptr;
    // Without a filter shown_ is empty and the row is itself the position. With shown_ holding 2
    // and 5, row 1 gives product 5. The pointer holds only until products_ is next replaced.
    return &products_.at(filtering() ? shown_[static_cast<std::size_t>(row)] : row);
}

QVariant CatalogueTilesModel::at(int row) const
{
    const ProductModel *product = shownAt(row);
    return product ? QVariant::fromValue(*product) : QVariant();
}

QVariant CatalogueTilesModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index) || role != ProductRole)
        return {};
    return at(index.row());
}

QHash<int, QByteArray> CatalogueTilesModel::roleNames() const
{
    return {{ProductRole, "product"}};
}

} // namespace orvek
