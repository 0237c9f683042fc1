#pragma once

#include "core/record_list_model.h"
#include "catalogue/models/product_model.h"

#include <QHash>

namespace orvek {

// The products the products tab shows: the last answer narrowed by the local
// filter (name or barcode containing it, regardless of case), one row each.
// The category names come from the screen's categories.
class ProductListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ProductsController")
public:
    enum Role {
        ProductIdRole = Qt::UserRole + 1,
        NameRole,
        CategoryNameRole,
        PriceCentsRole,
        ImageUrlRole,
        IsKgRole,
        HasPortionsRole,
        IsActiveRole,
    };

    using RecordListModel::RecordListModel;

    // The whole answer; the filter applies to it.
    void setProducts(QList<ProductModel> products);
    // Trimmed and lower-cased by the caller.
    void setFilter(const QString &lowerText);
    void setCategoryNames(QHash<QString, QString> namesById);

    const QList<ProductModel> &allProducts() const { return all_; }
    const QList<ProductModel> &shown() const { return shown_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return static_cast<int>(shown_.size()); }

private:
    void refilter();

    QList<ProductModel> all_;
    // Lower-cased name and barcode of each product, made once per answer so a
    // key press only compares.
    QList<QString> keys_;
    QList<ProductModel> shown_;
    QString filter_;
    QHash<QString, QString> categoryNames_;
};

} // namespace orvek
