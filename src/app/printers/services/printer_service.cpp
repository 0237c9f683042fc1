/*
 * Links, stores and prints on the printers through one shared service. A print enters at
 * printBytes, which handles a missing or on-screen printer itself and passes the rest to deliver;
 * that picks TCP, spooler or Bluetooth by connection type, and the DeliveryError it answers
 * becomes a toast. The transport and the Bluetooth link are built on first use unless they were
 * set before, and Bluetooth jobs pass through linkBluetooth so that the right printer is linked.
 * The default and the label printer are stored separately, chosen by isLabelPrinter.
 */
#include "printers/services/printer_service.h"

#include "core/messenger.h"
#include "core/exceptions/exception_reporter.h"
#include "printers/services/printer_rules.h"
#include "core/storages/secure_storage.h"
#include "platform/bluetooth/le_printer_link.h"

#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcPrinter, "orvek.printer")

namespace orvek {

namespace {

// Catches nothing: an exception from the store travels to connect, which turns it into a toast and
// a false answer.
QCoro::Task<> storeAsConnected(const SavedPrinter &printer, bool isLabelPrinter)
{
    if (isLabelPrinter)
        co_await SecureStorage::saveLabelPrinter(printer);
    else
        co_await SecureStorage::savePrinter(printer);
}

} // namespace

PrinterService &PrinterService::instance()
{
    static PrinterService service;
    return service;
}

PrinterService::PrinterService() = default;

// Destroys the transport held before, so a reference from transport() or a pointer from
// devicesStream() must not be used after this call. Given null, the next transport() call builds
// the system's one.
void PrinterService::setTransport(std::unique_ptr<ReceiptPrinterTransport> transport)
{
    transport_ = std::move(transport);
}

// The same holds here as for setTransport: references taken from bluetoothLink() end with the old
// link.
void PrinterService::setBluetoothLink(std::unique_ptr<platform::BluetoothPrinterLink> link)
{
    bluetooth_ = std::move(link);
}

ReceiptPrinterTransport &PrinterService::transport()
{
    if (!transport_)
        transport_ = ReceiptPrinterTransport::createSystem();
    return *transport_;
}

platform::BluetoothPrinterLink &PrinterService::bluetoothLink()
{
    if (!bluetooth_)
        bluetooth_ = std::make_unique<platform::LowEnergyPrinterLink>();
    return *bluetooth_;
}

void PrinterService::toast(const QString &message)
{
    Messenger::instance().toast(message, Messenger::Error);
}

bool PrinterService::isScreenPrinter(const SavedPrinter &printer)
{
    // The namespace qualifier is needed: without it the name would find this member again and
    // recurse without end.
    return orvek::isScreenPrinter(printer);
}

QString PrinterService::getDisplayAddress(const SavedPrinter &printer)
{
    return displayAddress(printer);
}

QString PrinterService::getConnectionDisplayName(const SavedPrinter &printer)
{
    return connectionDisplayName(printer);
}

QCoro::Task<> PrinterService::init()
{
    using Reader = QCoro::Task<std::optional<SavedPrinter>> (*)();
    // The explicit Reader conversions give both list elements one type. The try sits inside the
    // loop, so a failure to read the default printer does not keep the label printer from being
    // re-linked.
    for (Reader read : {Reader(&SecureStorage::getPrinter), Reader(&SecureStorage::getLabelPrinter)}) {
        try {
            if (const auto stored = co_await read())
                co_await tryReconnect(*stored);
        } catch (const std::exception &error) {
            qCWarning(lcPrinter).noquote() << "Printer init failed:" << errorText(error);
            toast(QStringLiteral("Printer init failed"));
        }
    }
}

// The address is held by reference while the coroutine is suspended, so a caller has to keep it
// alive until the task ends; the callers here do so by awaiting it at once.
QCoro::Task<bool> PrinterService::linkBluetooth(const QString &address)
{
    // The link holds one printer; a different one is linked in its place, so a
    // job never goes to the printer that happens to be linked.
    auto &link = bluetoothLink();
    if (link.isConnected() && link.connectedAddress() == address)
        co_return true;
    co_return co_await link.connectTo(address);
}

// The record is taken by value so that it lives in the coroutine's own frame across each co_await,
// whatever becomes of the caller's copy.
QCoro::Task<std::optional<bool>> PrinterService::tryReconnect(SavedPrinter printer)
{
    try {
        if (printer.connectionType == PrinterConnectionType::BLE) {
            co_await linkBluetooth(printer.address.value_or(QString()));
        } else {
            co_await transport().disconnectPrinter(printer);
            co_await transport().connectPrinter(printer);
        }
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcPrinter).noquote() << "Printer reconnect failed:" << errorText(error);
        co_return std::nullopt;
    }
}

// Linking comes first and storing last, so a failed link leaves the stored printer as it was. The
// on-screen printer has nothing to link and is only stored.
QCoro::Task<bool> PrinterService::connect(SavedPrinter printer, bool isLabelPrinter)
{
    try {
        if (!isScreenPrinter(printer)) {
            // The throws in this block are early exits to the catch below, which shows their text
            // in the toast and answers false.
            if (!printer.connectionType)
                throw std::invalid_argument("the printer has no connection type");
            if (*printer.connectionType == PrinterConnectionType::BLE) {
                if (!printer.address || printer.address->isEmpty())
                    throw std::invalid_argument("the Bluetooth printer has no address");
                // A printer that cannot be reached is not stored as connected.
                if (!co_await linkBluetooth(*printer.address))
                    throw std::runtime_error("the Bluetooth printer could not be reached");
            } else {
                co_await transport().connectPrinter(printer);
            }
        }
        co_await storeAsConnected(printer, isLabelPrinter);
        co_return true;
    } catch (const std::exception &error) {
        toast(QStringLiteral("Printer connect error: ") + errorText(error));
        co_return false;
    }
}

QCoro::Task<> PrinterService::disconnect(SavedPrinter printer, bool isLabelPrinter)
{
    try {
        if (printer.connectionType == PrinterConnectionType::BLE)
            co_await bluetoothLink().disconnectLink();
        else
            co_await transport().disconnectPrinter(printer);
        // Reached only when the link was closed without an exception; after a failure the printer
        // stays stored.
        if (isLabelPrinter)
            co_await SecureStorage::clearLabelPrinter();
        else
            co_await SecureStorage::clearPrinter();
    } catch (const std::exception &error) {
        toast(QStringLiteral("Printer disconnection error: ") + errorText(error));
    }
}

void PrinterService::stopScan()
{
    transport().stopScan();
}

QCoro::Task<> PrinterService::addNetworkPrinter(
    QString ip, QString name, bool isLabelPrinter, std::optional<QString> oldIp)
{
    try {
        // Kept out of a conditional expression: g++ 12 miscompiles co_await inside ?:.
        QList<TextMap> entries;
        if (isLabelPrinter)
            entries = co_await SecureStorage::getSavedLabelNetworkPrinters();
        else
            entries = co_await SecureStorage::getSavedNetworkPrinters();
        const TextMap entry{{QStringLiteral("name"), name}, {QStringLiteral("ip"), ip}};
        // end() stands for "nothing to replace". With oldIp, the first entry with that ip is
        // overwritten in place and keeps its position; without oldIp, or when no entry has it, the
        // new entry goes to the end of the list.
        auto replaced = entries.end();
        if (oldIp) {
            replaced = std::find_if(entries.begin(), entries.end(),
                [&](const TextMap &e) { return e.value(QStringLiteral("ip")) == *oldIp; });
        }
        if (replaced != entries.end())
            *replaced = entry;
        else
            entries.append(entry);
        if (isLabelPrinter)
            co_await SecureStorage::saveLabelNetworkPrinters(entries);
        else
            co_await SecureStorage::saveNetworkPrinters(entries);
    } catch (const std::exception &error) {
        // A failure is only logged: no toast appears, and the caller cannot tell it from success.
        qCWarning(lcPrinter).noquote() << "Add network printer service error: " + errorText(error);
    }
}

QCoro::Task<bool> PrinterService::printBytes(std::optional<SavedPrinter> printer, QByteArray bytes,
    std::optional<QString> screenContent, std::optional<QString> zpl)
{
    if (!printer) {
        toast(deliveryErrorMessage(DeliveryError::NoPrinter));
        co_return false;
    }
    // Has to be settled before deliver: the on-screen printer is of type NETWORK, so deliver would
    // try to open a TCP connection for it.
    if (isScreenPrinter(*printer)) {
        const QString address = printer->address.value_or(QString());
        const QString content = screenContent.value_or(QString());
        // Stands outside the try below, which is why an exception from the store reaches the
        // caller and the success toast is then not shown.
        co_await SecureStorage::saveScreenPreview(address, content);
        Messenger::instance().toast(QStringLiteral("Preview printed"), Messenger::Success);
        co_return true;
    }
    // The starting value is what remains when deliver throws, so an exception ends in the same
    // toast and false answer as an unreachable printer.
    DeliveryError error = DeliveryError::CannotConnect;
    try {
        error = co_await deliver(*printer, std::move(bytes), std::move(zpl));
    } catch (const std::exception &failure) {
        qCWarning(lcPrinter).noquote() << "Print failed:" << errorText(failure);
    }
    if (error != DeliveryError::None) {
        toast(deliveryErrorMessage(error));
        co_return false;
    }
    co_return true;
}

QCoro::Task<DeliveryError> PrinterService::deliver(SavedPrinter printer, QByteArray bytes, std::optional<QString> zpl)
{
    if (!printer.connectionType)
        co_return DeliveryError::UnknownConnectionType;
    const auto type = *printer.connectionType;
    // ZPL counts for network printers only; the other kinds get the bytes even when a ZPL text is
    // given. A ZPL text that is present but empty still takes precedence over the bytes, and then
    // ends as EmptyPayload.
    const QByteArray payload = type == PrinterConnectionType::NETWORK && zpl ? zpl->toUtf8() : bytes;
    // Refused before anything is opened, so an empty job neither connects to a printer nor creates
    // a spooler document.
    if (payload.isEmpty())
        co_return DeliveryError::EmptyPayload;

    switch (type) {
    case PrinterConnectionType::NETWORK: {
        const QString host = printer.address.value_or(QString());
        // A missing address arrives as an empty host, which sendOverTcp answers with CannotConnect
        // without opening a connection.
        co_return co_await sendOverTcp(host, networkPort_, payload, tcpTimeouts_);
    }
    case PrinterConnectionType::USB: {
        // A spooler that refuses the job is a failed print, not a silent success.
        const bool printed = co_await transport().printRaw(printer, payload);
        co_return printed ? DeliveryError::None : DeliveryError::CannotConnect;
    }
    case PrinterConnectionType::BLE: {
        const QString address = printer.address.value_or(QString());
        // Re-uses the link if it already holds this address. A failed link and a failed write are
        // reported alike.
        const bool linked = co_await linkBluetooth(address);
        if (!linked)
            co_return DeliveryError::CannotConnect;
        const bool written = co_await bluetoothLink().write(payload);
        co_return written ? DeliveryError::None : DeliveryError::CannotConnect;
    }
    }
    // Every case above returns, so only a value outside the enumerators gets here.
    co_return DeliveryError::UnknownConnectionType;
}

} // namespace orvek
