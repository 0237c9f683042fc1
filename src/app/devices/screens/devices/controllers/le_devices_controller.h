#pragma once

#include "core/controller.h"
#include "devices/screens/devices/models/scan_result_list.h"
#include "platform/bluetooth/le_device_scanner.h"

#include <QMetaObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek {

// The Bluetooth LE scan of the scale pairing screen: what was heard, strongest
// first, narrowed by a search text; a device tapped opens the terminal for it.
class LeDevicesController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its binding")
    Q_PROPERTY(orvek::ScanResultList *filteredResults READ filteredResultsModel CONSTANT)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool hasScanResults READ hasScanResults NOTIFY hasScanResultsChanged)
    // Why the last scan could not start (the adapter off or missing), kept on the
    // screen where the list would be; "" once a scan starts.
    Q_PROPERTY(QString adapterNote READ adapterNote NOTIFY adapterNoteChanged)
public:
    static constexpr std::chrono::milliseconds kScanDuration{6000};

    explicit LeDevicesController(QObject *parent = nullptr);
    explicit LeDevicesController(std::unique_ptr<platform::LeDeviceScanner> scanner, QObject *parent = nullptr);
    ~LeDevicesController() override;

    void onInit() override;
    void onClose() override;

    QCoro::Task<> startScan();
    QCoro::Task<> stopScan();
    QCoro::Task<> openTerminal(platform::LeScanResult result);

    // One result per device (the strongest; the first of equals), those whose
    // name or id contains the trimmed, lower-cased query, strongest first, equal
    // strengths by name.
    static QList<platform::LeScanResult> filterScanResults(
        const QList<platform::LeScanResult> &results, const QString &query);

    const QList<platform::LeScanResult> &scanResults() const { return scanResults_; }
    const QList<platform::LeScanResult> &filteredResults() const { return filtered_.results(); }
    ScanResultList *filteredResultsModel() { return &filtered_; }
    QString searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString &query);
    bool isScanning() const { return isScanning_; }
    bool hasScanResults() const { return !scanResults_.isEmpty(); }
    QString adapterNote() const { return adapterNote_; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openTerminalAt(int row);

signals:
    void searchQueryChanged();
    void isScanningChanged();
    void hasScanResultsChanged();
    void adapterNoteChanged();

private:
    void setScanResults(const QList<platform::LeScanResult> &results);
    void setScanning(bool scanning);
    void setAdapterNote(const QString &note);
    void refilter();

    std::unique_ptr<platform::LeDeviceScanner> scanner_;
    QMetaObject::Connection scanSubscription_;
    QList<platform::LeScanResult> scanResults_;
    ScanResultList filtered_;
    QString searchQuery_;
    QString adapterNote_;
    bool isScanning_ = true;
};

} // namespace orvek
