/*
 * Keeps a current list of the printers found through the spooler and by Bluetooth, and hands raw
 * jobs to the spooler. discover starts a repeating poll and the scanner; pollSpooler refreshes
 * usb_, onBleDevice refreshes ble_, and publish merges both into devices_ and signals the result.
 * stopScan halts both sources but keeps what was found. The transport can be destroyed while a
 * coroutine waits, so those that use members afterwards check a QPointer first.
 */
#include "printers/services/receipt_printer_transport.h"

#include "platform/bluetooth/ble_printer_scanner.h"
#include "platform/spooler/receipt_spooler.h"

#include <QPointer>

namespace orvek {

using namespace std::chrono_literals;

ReceiptPrinterTransport::ReceiptPrinterTransport(std::unique_ptr<platform::ReceiptSpooler> spooler,
    std::unique_ptr<platform::BlePrinterScanner> scanner, QObject *parent)
    : QObject(parent), spooler_(std::move(spooler)), scanner_(std::move(scanner))
{
    poll_.setInterval(3s);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    connect(&poll_, &QTimer::timeout, this, [this] { pollSpooler(); });
    if (scanner_)
        connect(scanner_.get(), &platform::BlePrinterScanner::deviceFound, this, &ReceiptPrinterTransport::onBleDevice);
}

ReceiptPrinterTransport::~ReceiptPrinterTransport() = default;

std::unique_ptr<ReceiptPrinterTransport> ReceiptPrinterTransport::createSystem()
{
    return std::make_unique<ReceiptPrinterTransport>(
        platform::createSystemSpooler(), std::make_unique<platform::SystemBlePrinterScanner>());
}

QCoro::Task<QStringList> ReceiptPrinterTransport::discover(QList<PrinterConnectionType> types)
{
    QPointer<ReceiptPrinterTransport> self(this);
    QStringList problems;
    if (types.contains(PrinterConnectionType::USB) && spooler_) {
        poll_.start();
        // Polls once right away, so the list and any problem are known now and not only after the
        // first interval.
        co_await pollSpooler();
        if (!self)
            co_return problems;
        if (!spoolerProblem_.isEmpty())
            problems << QStringLiteral("USB printers: ") + spoolerProblem_;
    }
    // start() is reached only when there is a scanner; a missing one and one that fails to start
    // give the same message.
    if (types.contains(PrinterConnectionType::BLE) && !(scanner_ && scanner_->start()))
        problems << QStringLiteral("Bluetooth: no adapter, or it is switched off");
    co_return problems;
}

void ReceiptPrinterTransport::stopScan()
{
    poll_.stop();
    if (scanner_)
        scanner_->stop();
}

QCoro::Task<bool> ReceiptPrinterTransport::connectPrinter(SavedPrinter)
{
    co_return true;
}

QCoro::Task<> ReceiptPrinterTransport::disconnectPrinter(SavedPrinter)
{
    co_return;
}

QCoro::Task<bool> ReceiptPrinterTransport::printRaw(SavedPrinter printer, QByteArray bytes)
{
    // The spooler finds its printer by name, so a record without one cannot be printed on,
    // whatever its address.
    const QString name = printer.name.value_or(QString());
    if (!spooler_ || name.isEmpty())
        co_return false;
    co_return co_await spooler_->printRaw(name, std::move(bytes), kDocumentName);
}

QCoro::Task<> ReceiptPrinterTransport::pollSpooler()
{
    QPointer<ReceiptPrinterTransport> self(this);
    // spooler_ needs no check here: discover makes sure of it before it polls or starts the timer.
    const platform::PrinterListing listing = co_await spooler_->listPrinters();
    if (!self)
        co_return;
    spoolerProblem_ = listing.problem;
    QList<SavedPrinter> usb;
    for (const QString &name : listing.names) {
        if (name.isEmpty())
            continue;
        // The name doubles as the address, which gives publish something to tell spooler printers
        // apart by.
        usb.append(SavedPrinter{name, name, PrinterConnectionType::USB, true, name, QStringLiteral("N/A")});
    }
    // Replaced as a whole, so a printer the spooler no longer lists disappears; ble_ by contrast
    // only grows or has records updated.
    usb_ = usb;
    publish();
}

void ReceiptPrinterTransport::onBleDevice(const QString &address, const QString &name, bool connected)
{
    if (name.isEmpty())
        return;
    const SavedPrinter found{address, name, PrinterConnectionType::BLE, connected, std::nullopt, std::nullopt};
    for (auto &known : ble_) {
        // A device seen again keeps its place in the list and takes over the new name and
        // connection state.
        if (known.address == found.address) {
            known = found;
            publish();
            return;
        }
    }
    ble_.append(found);
    publish();
}

void ReceiptPrinterTransport::publish()
{
    // One record per vendor id and address; nameless records are dropped.
    QList<SavedPrinter> merged;
    // Spooler printers come first, so of two records that count as the same one, theirs is kept.
    for (const auto &printer : usb_ + ble_) {
        if (!printer.name || printer.name->isEmpty())
            continue;
        const bool twin = std::any_of(merged.begin(), merged.end(),
            [&](const SavedPrinter &p) { return p.vendorId == printer.vendorId && p.address == printer.address; });
        if (!twin)
            merged.append(printer);
    }
    devices_ = merged;
    emit devicesChanged(devices_);
}

} // namespace orvek
