#pragma once

#include "core/record_list_model.h"
#include "platform/bluetooth/le_device_scanner.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The scan results a screen shows, in the order given.
class ScanResultList : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by LeDevicesController")
public:
    enum Role { NameRole = Qt::UserRole + 1, RemoteIdRole, RssiRole };

    using RecordListModel::RecordListModel;

    void setResults(const QList<platform::LeScanResult> &results);
    const QList<platform::LeScanResult> &results() const { return results_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int recordCount() const override { return int(results_.size()); }

    QList<platform::LeScanResult> results_;
};

// The name a device is listed by: as advertised, or "Unnamed BLE".
QString leDisplayName(const platform::LeScanResult &result);

} // namespace orvek
