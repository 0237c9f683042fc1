#pragma once

#include "core/controller.h"
#include "printers/services/printer_device_list.h"
#include "core/storages/saved_printer.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The device's one label printer (USB through the spooler, or network by IP):
// chosen by a tap on a discovered or typed-in printer, or by adding one by its IP,
// kept as "label_printer", tried with a sample label.
class LabelPrinterController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its binding")
    Q_PROPERTY(QVariantList devices READ devicesForView NOTIFY devicesChanged)
    Q_PROPERTY(QString selectedAddress READ selectedAddress NOTIFY selectedPrinterChanged)
    Q_PROPERTY(bool isPrinterConnected READ isPrinterConnected NOTIFY isPrinterConnectedChanged)
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY isPrintingChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
public:
    explicit LabelPrinterController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QCoro::Task<> refreshDevices();
    QCoro::Task<> connectToDevice(SavedPrinter printer);
    QCoro::Task<> disconnectPrinter();
    QCoro::Task<> addNetworkPrinter(QString ip, QString name);
    QCoro::Task<> removeNetworkPrinter(QString ip);
    QCoro::Task<> printText(QString zpl);
    // Ignored while a label is being sent.
    QCoro::Task<> printSampleLabel();

    // The sample label: the name centred over "test print". A name outside ASCII
    // is sent as UTF-8 (^CI28); "^" and "~" in it are escaped, never commands.
    static QString generateSampleLabel(const QString &businessName);

    const QList<SavedPrinter> &devices() const { return devices_; }
    const QList<SavedPrinter> &networkPrinters() const { return networkPrinters_; }
    const std::optional<SavedPrinter> &selectedPrinter() const { return selectedPrinter_; }
    QString selectedAddress() const;
    bool isPrinterConnected() const { return isPrinterConnected_; }
    bool isPrinting() const { return isPrinting_; }
    bool isScanning() const { return discovery_.isScanning(); }

    // From the view. Rows index `devices`.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void connectDeviceAt(int row);
    Q_INVOKABLE void confirmRemoveNetworkPrinter(const QString &label, const QString &ip);
    // The network form: trims both texts; an empty IP adds nothing. Whether the
    // entry was taken, so the view clears its fields only then.
    Q_INVOKABLE bool submitNetworkPrinter(const QString &ip, const QString &name);
    Q_INVOKABLE void pressPrintSample();
    Q_INVOKABLE void pressDisconnect();

signals:
    void devicesChanged();
    void selectedPrinterChanged();
    void isPrinterConnectedChanged();
    void isPrintingChanged();
    void isScanningChanged();

private:
    QCoro::Task<> loadSavedPrinterSettings();
    QCoro::Task<> loadSavedNetworkPrinters();
    QCoro::Task<> rememberInLabelList(SavedPrinter printer);
    void rebuildAndAssignDevices();
    void select(std::optional<SavedPrinter> printer);
    void setPrinting(bool printing);
    QVariantList devicesForView() const;

    PrinterDiscovery discovery_;
    QList<SavedPrinter> networkPrinters_;
    QList<SavedPrinter> devices_;
    std::optional<SavedPrinter> selectedPrinter_;
    bool isPrinterConnected_ = false;
    bool isPrinting_ = false;
};

} // namespace orvek
