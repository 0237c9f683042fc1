#pragma once

#include "core/storages/saved_printer.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class PrinterController;

// One opening of the device sheet: the default printer as it was when the sheet
// opened, and whether its button is busy.
class DeviceSheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPrinter READ hasPrinter NOTIFY printerChanged)
    Q_PROPERTY(QString printerName READ printerName NOTIFY printerChanged)
    // The printer's link kind as the screens name it ("SCREEN", "BLE", "NETWORK"), or "" without one.
    Q_PROPERTY(QString printerMark READ printerMark NOTIFY printerChanged)
    Q_PROPERTY(bool printerBusy READ printerBusy NOTIFY printerBusyChanged)
public:
    using QObject::QObject;

    bool hasPrinter() const { return printer_.has_value(); }
    QString printerName() const;
    QString printerMark() const;
    bool printerBusy() const { return printerBusy_; }

    // Reads the saved default printer; the sheet calls it once when it opens.
    Q_INVOKABLE void load();
    // "Manage": closes the sheet and opens the saved printers screen.
    Q_INVOKABLE void manage();
    // "Test Print": the test page on the printer the sheet shows; the button is busy
    // until it ends, and a failure shows as a toast.
    Q_INVOKABLE void testPrint();
    QCoro::Task<> runTestPrint();

    void setPrinter(std::optional<SavedPrinter> printer);

signals:
    void printerChanged();
    void printerBusyChanged();
    void closeRequested();

private:
    static PrinterController *registeredPrinterController();
    QCoro::Task<> loadPrinter();
    void setPrinterBusy(bool busy);

    std::optional<SavedPrinter> printer_;
    bool printerBusy_ = false;
};

} // namespace orvek
