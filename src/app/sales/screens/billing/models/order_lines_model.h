#pragma once

#include "catalogue/models/product_model.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The cart lines as the sales screen lists them. The model follows the order's
// lines by comparing them with the rows it shows: a line that changed is one
// dataChanged, an added or removed line is one inserted or removed row. A list
// view keeps its delegates, its scroll position and its selection; only the
// rows that changed are read again. Each field a tile shows is a role: the line's
// name and product id (what a refund pick matches), its line id, kitchen status,
// weighing, note and the cells of its row.
class OrderLinesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by BillingController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        ProductIdRole,
        LineIdRole,
        KotSendStatusRole,
        WeighedRole,
        NoteRole,
        CellsRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Brings the rows to these lines. The size difference is taken as rows added
    // or removed where the first differing line stands (the usual change: a line
    // appended, or one removed); every other differing row is a dataChanged.
    void follow(const QList<ProductModel> &lines);

    // The line a row shows.
    const ProductModel &lineAt(int row) const { return rows_.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void announceChangedRows(qsizetype first, const QList<ProductModel> &lines);

    QList<ProductModel> rows_;
};

} // namespace orvek
