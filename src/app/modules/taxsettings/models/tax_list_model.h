/*
 * Declares the list model through which QML shows taxes. The controller side hands over a full
 * list with setTaxes, and views read it back through rowCount, data and the names from roleNames.
 * QML can use the type but not create it.
 */
#pragma once

#include "modules/taxsettings/models/taxsettings_model.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The taxes a list screen shows, one row each.
class TaxListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TaxsettingsController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // Starts above Qt::UserRole to keep clear of Qt's built-in roles.
    enum Role { TaxIdRole = Qt::UserRole + 1, NameRole, RateTextRole, TaxRole };

    using QAbstractListModel::QAbstractListModel;

    void setTaxes(QList<TaxsettingsModel> taxes);
    // Returns a reference to the model's own list, so a caller needing it beyond the next setTaxes
    // must copy it.
    const QList<TaxsettingsModel> &taxes() const { return taxes_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<TaxsettingsModel> taxes_;
};

} // namespace orvek
