#pragma once

#include "platform/bluetooth/le_device_scanner.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The scan results a screen shows, in the order given.
class ScanResultList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by LeDevicesController")
public:
    enum Role { NameRole = Qt::UserRole + 1, RemoteIdRole, RssiRole };

    using QAbstractListModel::QAbstractListModel;

    void setResults(const QList<platform::LeScanResult> &results);
    const QList<platform::LeScanResult> &results() const { return results_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<platform::LeScanResult> results_;
};

// The name a device is listed by: as advertised, or "Unnamed BLE".
QString leDisplayName(const platform::LeScanResult &result);

} // namespace orvek
