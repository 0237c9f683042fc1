/*
 * Stands behind a sheet that shows the stored printer, leads to the printer screen and runs a test
 * print. load registers a PrinterController and reads the stored printer, and setPrinter announces
 * it so that the name and mark are read anew. printerBusy_ is the gate between the actions: manage
 * and a running test raise it, and runTestPrint does nothing while it is up.
 */
#include "printers/widgets/device_sheet_controller.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "printers/screens/printer/controllers/printer_controller.h"
#include "printers/services/printer_rules.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcDeviceSheet, "orvek.home.devices")

namespace orvek {

QString DeviceSheetController::printerName() const
{
    return printer_ ? printer_->name.value_or(QString()) : QString();
}

QString DeviceSheetController::printerMark() const
{
    if (!printer_)
        return QString();
    // The whole "or" is the condition. A printer without a connection type gets an empty mark here
    // instead of the word for unknown.
    return isScreenPrinter(*printer_) || printer_->connectionType ? connectionDisplayName(*printer_) : QString();
}

void DeviceSheetController::setPrinter(std::optional<SavedPrinter> printer)
{
    printer_ = std::move(printer);
    emit printerChanged();
}

void DeviceSheetController::load()
{
    registeredPrinterController();
    loadPrinter();
}

// The printers screen's controller prints the test page: one already registered (its
// screen is open, or an earlier sheet made it) stays in use, else the sheet registers
// one, which stays after the sheet closes.
PrinterController *DeviceSheetController::registeredPrinterController()
{
    return ControllerRegistry::instance().put<PrinterController>(new PrinterController);
}

QCoro::Task<> DeviceSheetController::loadPrinter()
{
    QPointer<DeviceSheetController> self(this);
    try {
        auto printer = co_await SecureStorage::getPrinter();
        // The sheet may have been closed during the read; the result is then dropped.
        if (self)
            setPrinter(std::move(printer));
    } catch (const std::exception &error) {
        qCWarning(lcDeviceSheet).noquote() << "Reading the saved printer failed: " + QString::fromUtf8(error.what());
    }
}

void DeviceSheetController::manage()
{
    // Raised before the sheet is asked to close, so no test print can start during the change of
    // screens.
    setPrinterBusy(true);
    emit closeRequested();
    Router::instance().push(QStringLiteral("/printer"));
}

void DeviceSheetController::testPrint()
{
    runTestPrint();
}

QCoro::Task<> DeviceSheetController::runTestPrint()
{
    if (!printer_ || printerBusy_)
        co_return;
    QPointer<DeviceSheetController> self(this);
    // Raised before the first co_await, so a second press during the print finds it up and
    // returns.
    setPrinterBusy(true);
    // Copied because setPrinter can replace printer_ while the print is awaited.
    const SavedPrinter printer = *printer_;
    QPointer<PrinterController> printers = registeredPrinterController();
    QString failure;
    try {
        auto printing = printers->testPrint(printer);
        co_await printing;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        // Catches whatever is not a std::exception too, so that the busy flag is still lowered
        // below.
        failure = QStringLiteral("unknown error");
    }
    if (!failure.isEmpty()) {
        qCWarning(lcDeviceSheet).noquote() << "Test print failed:" << failure;
        Messenger::instance().toast(QStringLiteral("Print failed: ") + failure, Messenger::Error);
    }
    // Only the flag needs the sheet; a failure is logged and shown even after it has closed.
    if (self)
        setPrinterBusy(false);
}

void DeviceSheetController::setPrinterBusy(bool busy)
{
    if (busy == printerBusy_)
        return;
    printerBusy_ = busy;
    emit printerBusyChanged();
}

} // namespace orvek
