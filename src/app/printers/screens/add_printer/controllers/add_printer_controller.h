#pragma once

#include "core/controller.h"
#include "printers/services/printer_device_list.h"
#include "core/storages/saved_printer.h"

#include <QList>
#include <QMetaObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// Finds printers (spooler and Bluetooth discovery, typed-in network entries, the
// on-screen printer) and adds the chosen one to the saved printers: a discovered one
// when its row is tapped, a network printer as soon as it is added by its address.
class AddPrinterController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its binding")
    Q_PROPERTY(QVariantList devices READ devicesForView NOTIFY devicesChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(QVariantMap editingPrinter READ editingPrinterForView NOTIFY editingPrinterChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editingPrinterChanged)
public:
    explicit AddPrinterController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QCoro::Task<> initialize();
    QCoro::Task<> refreshDevices();
    QCoro::Task<> addDiscoveredPrinter(SavedPrinter printer);
    QCoro::Task<> addNetworkPrinter(QString ip, QString name);
    void startEditing(SavedPrinter printer);
    Q_INVOKABLE void stopEditing();
    QCoro::Task<> removeNetworkPrinter(QString ip);
    QCoro::Task<> addScreenPrinter();

    // The address a new screen printer gets: the computer's name, " - " and the
    // time in milliseconds since 1970, moved on past the last one given, so that
    // each is the only one.
    static QString newScreenPrinterAddress();

    const QList<SavedPrinter> &devices() const { return devices_; }
    const QList<SavedPrinter> &networkPrinters() const { return networkPrinters_; }
    const std::optional<SavedPrinter> &editingPrinter() const { return editingPrinter_; }
    bool isScanning() const { return discovery_.isScanning(); }

    // From the view. Rows index `devices`.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void addDeviceAt(int row);
    Q_INVOKABLE void editDeviceAt(int row);
    // Asks "Remove printer" first; removes the entries of that address on "Remove".
    Q_INVOKABLE void confirmRemoveNetworkPrinter(const QString &label, const QString &ip);
    // The network form: trims both texts; an empty IP adds nothing. Returns whether
    // the entry was taken, so the view clears its fields only then.
    Q_INVOKABLE bool submitNetworkPrinter(const QString &ip, const QString &name);
    Q_INVOKABLE void addScreenPrinterFromView();

signals:
    void devicesChanged();
    void isScanningChanged();
    void editingPrinterChanged();

private:
    QCoro::Task<> loadSavedPrinterSettings();
    QCoro::Task<> loadSavedNetworkPrinters();
    QCoro::Task<> loadUnifiedPrinters();
    QCoro::Task<> appendToSavedPrinters(SavedPrinter printer);
    // A printer typed into the network form: saved, unless it is saved already, and the
    // screen closes either way.
    QCoro::Task<> saveTypedPrinter(SavedPrinter printer);
    void rebuildAndAssignDevices();
    QVariantList devicesForView() const;
    QVariantMap editingPrinterForView() const;
    bool isEditing() const { return editingPrinter_.has_value(); }

    PrinterDiscovery discovery_;
    QList<SavedPrinter> networkPrinters_;
    QList<SavedPrinter> savedPrinters_;
    std::optional<SavedPrinter> defaultPrinter_;
    QList<SavedPrinter> devices_;
    std::optional<SavedPrinter> editingPrinter_;
};

} // namespace orvek
