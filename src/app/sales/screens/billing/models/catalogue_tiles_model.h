#pragma once

#include "core/record_list_model.h"
#include "catalogue/models/product_model.h"

#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

namespace orvek {

// The tiles of the sales screen's catalogue: the controller's product list narrowed
// by the applied search text and the chosen category. The list is shared with the
// controller, not copied, and a tile's product is handed to QML only when a tile
// asks for it: a catalogue of 100,000 products never becomes 100,000 script values.
class CatalogueTilesModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by BillingController")
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filterChanged)
    Q_PROPERTY(QString categoryId READ categoryId WRITE setCategoryId NOTIFY filterChanged)
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
public:
    enum Role { ProductRole = Qt::UserRole + 1 };

    using RecordListModel::RecordListModel;

    void setProducts(const QList<ProductModel> &products);

    QString search() const { return search_; }
    void setSearch(const QString &text);
    QString categoryId() const { return categoryId_; }
    void setCategoryId(const QString &categoryId);
    // Products before the filter.
    int total() const { return static_cast<int>(products_.size()); }

    // The product of a shown row (an empty value past the end).
    Q_INVOKABLE QVariant at(int row) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void filterChanged();
    void totalChanged();

protected:
    int recordCount() const override;

private:
    bool filtering() const { return !search_.isEmpty() || !categoryId_.isEmpty(); }
    const ProductModel *shownAt(int row) const;
    // Applies a change of the list or the filter as one reset of the rows.
    void reshow(const std::function<void()> &change);
    void refilter();

    QList<ProductModel> products_;
    // Positions in products_ of the shown rows, while a filter applies.
    std::vector<qsizetype> shown_;
    QString search_;
    QString categoryId_;
};

} // namespace orvek
