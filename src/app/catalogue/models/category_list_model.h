/*
 * Adapts a list of categories to a Qt list model. The list is replaced as a whole through
 * setCategories(), and the base learns its size from recordCount().
 */
#pragma once

#include "core/record_list_model.h"
#include "catalogue/models/categories_model.h"

namespace orvek {

// Categories one row each: the chips of the products tab and the category list.
class CategoryListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a catalogue controller")
public:
    // Starts above Qt::UserRole, which keeps the roles clear of Qt's built-in ones such as
    // Qt::DisplayRole.
    enum Role { CategoryIdRole = Qt::UserRole + 1, NameRole, HasNameRole };

    using RecordListModel::RecordListModel;

    void setCategories(QList<CategoriesModel> categories) { resetRecords(categories_, std::move(categories)); }
    const QList<CategoriesModel> &categories() const { return categories_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // Narrowed to int because Qt's row numbers are int while QList counts in qsizetype.
    int recordCount() const override { return static_cast<int>(categories_.size()); }

private:
    QList<CategoriesModel> categories_;
};

} // namespace orvek
