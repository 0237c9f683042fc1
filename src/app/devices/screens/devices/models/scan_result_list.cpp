/*
 * Offers scan results to QML as rows with name, id and strength roles, with a fixed label standing
 * in for an empty name.
 */
#include "devices/screens/devices/models/scan_result_list.h"

namespace orvek {

QString leDisplayName(const platform::LeScanResult &result)
{
    return result.name.isEmpty() ? QStringLiteral("Unnamed BLE") : result.name;
}

void ScanResultList::setResults(const QList<platform::LeScanResult> &results)
{
    // A scan may report the same list again; leaving here avoids resetting the model for nothing.
    if (results == results_)
        return;
    resetRecords(results_, results);
}

QVariant ScanResultList::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const auto &result = results_.at(index.row());
    switch (role) {
    case NameRole:
        return leDisplayName(result);
    case RemoteIdRole:
        return result.remoteId;
    case RssiRole:
        return result.rssi;
    default:
        return {};
    }
}

QHash<int, QByteArray> ScanResultList::roleNames() const
{
    return {{NameRole, "name"}, {RemoteIdRole, "remoteId"}, {RssiRole, "rssi"}};
}

} // namespace orvek
