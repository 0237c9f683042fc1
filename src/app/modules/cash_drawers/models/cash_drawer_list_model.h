/*
 * Declares a list model that shows cash drawers to QML, which can read it but not create it. C++
 * code supplies the rows as a whole through setDrawers().
 */
#pragma once

#include "modules/cash_drawers/models/cash_drawer_model.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The drawers on the cash drawers screen.
class CashDrawerListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of CashDrawersController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // Starts above Qt::UserRole, since the values below it belong to Qt's own roles.
    enum Role { IdRole = Qt::UserRole + 1, NameRole, IsActiveRole };

    explicit CashDrawerListModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDrawers(QList<CashDrawerModel> drawers);
    // Refers to the model's own list, so its contents do not outlive the model.
    const QList<CashDrawerModel> &drawers() const { return drawers_; }
    int count() const { return static_cast<int>(drawers_.size()); }

signals:
    void countChanged();

private:
    QList<CashDrawerModel> drawers_;
};

} // namespace orvek
