#pragma once

#include "printers/services/delivery_error.h"
#include "printers/services/receipt_printer_transport.h"
#include "core/storages/saved_printer.h"
#include "printers/services/tcp_print_job.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

namespace platform {
class BluetoothPrinterLink;
}

// The one path by which rendered print data reaches a printer: raw TCP for
// network printers, a raw spooler document for USB printers, the Bluetooth link
// for Bluetooth printers, and the secure store for the on-screen printer. Every
// failure ends as a toast with a fixed text; none is raised to the caller.
class PrinterService
{
public:
    static constexpr quint16 kNetworkPort = 9100;

    static PrinterService &instance();

    // The hardware behind the service; replaced at start-up or by tests.
    void setTransport(std::unique_ptr<ReceiptPrinterTransport> transport);
    void setBluetoothLink(std::unique_ptr<platform::BluetoothPrinterLink> link);
    void setTcpTimeouts(TcpPrintTimeouts timeouts) { tcpTimeouts_ = timeouts; }
    // Network printers listen on kNetworkPort; a test printer listens where it can.
    void setNetworkPort(quint16 port) { networkPort_ = port; }
    ReceiptPrinterTransport &transport();
    platform::BluetoothPrinterLink &bluetoothLink();

    // Re-links the stored default and label printers.
    QCoro::Task<> init();
    // True, or nothing when the link could not be re-made.
    QCoro::Task<std::optional<bool>> tryReconnect(SavedPrinter printer);
    // Links the printer and stores it as the default (or label) printer.
    QCoro::Task<bool> connect(SavedPrinter printer, bool isLabelPrinter = false);
    QCoro::Task<> disconnect(SavedPrinter printer, bool isLabelPrinter = false);
    void stopScan();
    ReceiptPrinterTransport *devicesStream() { return &transport(); }
    QCoro::Task<> addNetworkPrinter(
        QString ip, QString name, bool isLabelPrinter = false, std::optional<QString> oldIp = std::nullopt);

    // Delivers the bytes (for a network printer given a ZPL text: that text in
    // UTF-8 instead). Answers whether the printer took them, so a caller never
    // marks as printed what did not come out; the toasts are shown either way.
    // Only a failing secure store, while a screen preview is stored, is raised.
    QCoro::Task<bool> printBytes(std::optional<SavedPrinter> printer, QByteArray bytes,
        std::optional<QString> screenContent = std::nullopt, std::optional<QString> zpl = std::nullopt);

    static bool isScreenPrinter(const SavedPrinter &printer);
    static QString getDisplayAddress(const SavedPrinter &printer);
    static QString getConnectionDisplayName(const SavedPrinter &printer);

private:
    PrinterService();
    QCoro::Task<DeliveryError> deliver(SavedPrinter printer, QByteArray bytes, std::optional<QString> zpl);
    QCoro::Task<bool> linkBluetooth(const QString &address);
    static void toast(const QString &message);

    std::unique_ptr<ReceiptPrinterTransport> transport_;
    std::unique_ptr<platform::BluetoothPrinterLink> bluetooth_;
    TcpPrintTimeouts tcpTimeouts_;
    quint16 networkPort_ = kNetworkPort;
};

} // namespace orvek
