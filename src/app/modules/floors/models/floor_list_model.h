/*
 * Presents the floors to QML as a list model: setFloors takes a new list, and views read it back
 * through rowCount, data and the role names.
 */
#pragma once

#include "modules/floors/models/floors_model.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The store's floors, oldest first. Each load replaces the whole list.
class FloorListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by RestaurantDataController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // Roles begin one above Qt::UserRole, clear of those Qt keeps for itself.
    enum Role { FloorIdRole = Qt::UserRole + 1, NameRole, ShownNameRole, PlanImageUrlRole, FloorRole };

    using QAbstractListModel::QAbstractListModel;

    void setFloors(QList<FloorsModel> floors);
    // The reference is to the model's own list, so copy it to keep it past the next load.
    const QList<FloorsModel> &floors() const { return floors_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<FloorsModel> floors_;
};

} // namespace orvek
