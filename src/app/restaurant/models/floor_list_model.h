/*
 * Holds the floor records behind a list model whose base class asks for the row count and does the
 * resetting.
 */
#pragma once

#include "core/record_list_model.h"
#include "restaurant/models/floors_model.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The store's floors, oldest first. Each load replaces the whole list.
class FloorListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by RestaurantDataController")
public:
    // Numbered from just above Qt::UserRole, clear of Qt's built-in roles. A new role also needs a
    // case in data() and an entry in roleNames().
    enum Role { FloorIdRole = Qt::UserRole + 1, NameRole, ShownNameRole, PlanImageUrlRole, FloorRole };

    using RecordListModel::RecordListModel;

    void setFloors(QList<FloorsModel> floors);
    const QList<FloorsModel> &floors() const { return floors_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int recordCount() const override { return static_cast<int>(floors_.size()); }

    QList<FloorsModel> floors_;
};

} // namespace orvek
