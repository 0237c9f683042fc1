/*
 * Gives QML the id and name of each category by row, as flattened by the record's own getters.
 */
#include "catalogue/models/category_list_model.h"

namespace orvek {

QVariant CategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const CategoriesModel &category = categories_.at(index.row());
    switch (role) {
    case CategoryIdRole: return category.idText();
    case NameRole: return category.nameText();
    // The name role is empty both for a missing and for an empty name; this one separates them.
    case HasNameRole: return category.name.has_value();
    default: return {};
    }
}

QHash<int, QByteArray> CategoryListModel::roleNames() const
{
    return {{CategoryIdRole, "categoryId"}, {NameRole, "name"}, {HasNameRole, "hasName"}};
}

} // namespace orvek
