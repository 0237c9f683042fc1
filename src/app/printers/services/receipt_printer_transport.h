#pragma once

#include "core/storages/saved_printer.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek {

namespace platform {
class ReceiptSpooler;
class BlePrinterScanner;
} // namespace platform

// The device's one receipt-printer transport: discovers spooler (USB) printers by
// polling and Bluetooth LE printers by scanning, publishes the whole current list
// after every change, and prints raw documents on spooler printers.
class ReceiptPrinterTransport : public QObject
{
    Q_OBJECT
public:
    static inline const QString kDocumentName = QStringLiteral("ESC/POS Print Job");

    ReceiptPrinterTransport(std::unique_ptr<platform::ReceiptSpooler> spooler,
        std::unique_ptr<platform::BlePrinterScanner> scanner, QObject *parent = nullptr);
    ~ReceiptPrinterTransport() override;

    // The system's spooler and Bluetooth scanner.
    static std::unique_ptr<ReceiptPrinterTransport> createSystem();

    const QList<SavedPrinter> &devices() const { return devices_; }

    // Starts the discovery of the given kinds (network printers are never
    // discovered). Answers why each kind that could not start did not; the others
    // keep running.
    QCoro::Task<QStringList> discover(QList<PrinterConnectionType> types);
    void stopScan();

    // Spooler and network printers need no standing link: these only answer.
    QCoro::Task<bool> connectPrinter(SavedPrinter printer);
    QCoro::Task<> disconnectPrinter(SavedPrinter printer);

    // One raw document named kDocumentName on the spooler printer of the record's name.
    QCoro::Task<bool> printRaw(SavedPrinter printer, QByteArray bytes);

    void setPollInterval(std::chrono::milliseconds interval) { poll_.setInterval(interval); }

signals:
    void devicesChanged(const QList<SavedPrinter> &devices);

private:
    QCoro::Task<> pollSpooler();
    void onBleDevice(const QString &address, const QString &name, bool connected);
    void publish();

    std::unique_ptr<platform::ReceiptSpooler> spooler_;
    std::unique_ptr<platform::BlePrinterScanner> scanner_;
    QTimer poll_;
    QList<SavedPrinter> usb_;
    QString spoolerProblem_;
    QList<SavedPrinter> ble_;
    QList<SavedPrinter> devices_;
};

} // namespace orvek
