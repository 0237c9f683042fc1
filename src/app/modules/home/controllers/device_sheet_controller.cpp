/*
 * Backs a sheet that shows the saved printer. Loading reads the printer from secure storage
 * asynchronously and passes it through setPrinter, whose signal tells bound views to reread the
 * name and the mark derived from it. While no printer is held, both texts are empty. Managing
 * printers marks the sheet busy, asks for it to be closed and then opens the printer page.
 */
#include "modules/home/controllers/device_sheet_controller.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "helpers/storages/secure_storage.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcDeviceSheet, "orvek.home.devices")

namespace orvek {

namespace {

// The on-screen printer is saved as a network printer with this name.
bool isScreenPrinter(const SavedPrinter &printer)
{
    // Both parts must match: a network printer named "Kitchen" is not the on-screen one.
    return printer.name.value_or(QString()) == QLatin1String("Screen Printer")
           && printer.connectionType == PrinterConnectionType::NETWORK;
}

} // namespace

QString DeviceSheetController::printerName() const
{
    return printer_ ? printer_->name.value_or(QString()) : QString();
}

QString DeviceSheetController::printerMark() const
{
    if (!printer_)
        return QString();
    // Tested before the connection type, because the on-screen printer is stored as NETWORK and
    // would otherwise get the network mark.
    if (isScreenPrinter(*printer_))
        return QStringLiteral("screen");
    return printer_->connectionType ? printerConnectionTypeName(*printer_->connectionType) : QString();
}

void DeviceSheetController::setPrinter(std::optional<SavedPrinter> printer)
{
    printer_ = std::move(printer);
    emit printerChanged();
}

void DeviceSheetController::load()
{
    loadPrinter();
}

QCoro::Task<> DeviceSheetController::loadPrinter()
{
    // The controller may be destroyed while the read is suspended; the guarded pointer is then
    // null and the result is dropped.
    QPointer<DeviceSheetController> self(this);
    try {
        auto printer = co_await SecureStorage::getPrinter();
        if (self)
            setPrinter(std::move(printer));
    } catch (const std::exception &error) {
        // A failed read leaves the printer held so far untouched and sends no signal.
        qCWarning(lcDeviceSheet).noquote() << "Reading the saved printer failed: " + QString::fromUtf8(error.what());
    }
}

void DeviceSheetController::manage()
{
    setPrinterBusy(true);
    emit closeRequested();
    Router::instance().push(QStringLiteral("/printer"));
}

void DeviceSheetController::testPrint()
{
    if (!printer_ || printerBusy_)
        return;
    // The saved printers screen's controller prints the sample receipt; until it is
    // part of the application there is nothing to print with.
    if (!ControllerRegistry::instance().find(QStringLiteral("orvek::PrinterController")))
        Messenger::instance().toast(QStringLiteral("Print failed: printer management is not available"),
                                    Messenger::Error);
}

void DeviceSheetController::setPrinterBusy(bool busy)
{
    if (busy == printerBusy_)
        return;
    printerBusy_ = busy;
    emit printerBusyChanged();
}

} // namespace orvek
