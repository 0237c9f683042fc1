/*
 * Runs printer discovery for the screens and supplies the list helpers they share. run()
 * subscribes to the transport's device signal and then starts discovery; each signal replaces the
 * discovered list with the devices of the wanted kinds. The subscription outlives run() and ends
 * with stop(), another run() or destruction. The free functions merge and compare device lists,
 * convert network entries, check the network form and ask before a removal.
 */
#include "printers/services/printer_device_list.h"
#include "core/utils/name_check.h"
#include "names/name_rule.h"

#include "printers/services/printer_address_check.h"

#include "core/messenger.h"
#include "printers/services/printer_rules.h"
#include "printers/services/printer_service.h"

#include <QLoggingCategory>
#include <QPointer>
#include <qcoro/qcorotimer.h>

Q_LOGGING_CATEGORY(lcPrinterDiscovery, "orvek.printer.discovery")

namespace orvek {

using namespace std::chrono_literals;

PrinterDiscovery::PrinterDiscovery(QList<PrinterConnectionType> kinds, QString failureLog, QObject *parent)
    : QObject(parent), kinds_(std::move(kinds)), failureLog_(std::move(failureLog))
{
}

PrinterDiscovery::~PrinterDiscovery()
{
    cancelSubscription();
}

void PrinterDiscovery::cancelSubscription()
{
    if (subscription_)
        QObject::disconnect(subscription_);
    // The emptied handle means that stop() followed by the destructor finds nothing left to
    // disconnect.
    subscription_ = {};
}

QCoro::Task<> PrinterDiscovery::run()
{
    QPointer<PrinterDiscovery> self(this);
    setScanning(true);
    auto waiting = QCoro::sleepFor(500ms);
    co_await waiting;
    if (!self)
        co_return;
    // Drops the connection of an earlier run; with two in place, each signal would be handled
    // twice.
    cancelSubscription();
    auto &transport = PrinterService::instance().transport();
    // Connected before discover() is called, so devices published while it is still running are
    // not missed.
    subscription_ = connect(&transport, &ReceiptPrinterTransport::devicesChanged, this,
        [this](const QList<SavedPrinter> &devices) {
            QList<SavedPrinter> wanted;
            for (const auto &printer : devices) {
                // A device without a connection type cannot be matched to a wanted kind and is
                // left out.
                if (printer.connectionType && kinds_.contains(*printer.connectionType))
                    wanted.append(printer);
            }
            discovered_ = wanted;
            emit discoveredChanged();
        });
    auto discovering = transport.discover(kinds_);
    const QStringList problems = co_await discovering;
    if (!self)
        co_return;
    if (!problems.isEmpty()) {
        const QString why = problems.join(QStringLiteral("; "));
        qCWarning(lcPrinterDiscovery).noquote() << failureLog_ + why;
        Messenger::instance().toast(QStringLiteral("Device discovery failed: ") + why, Messenger::Error);
    }
    // Marks the end of the discover() call, not of listening: discovered_ can still change
    // afterwards.
    setScanning(false);
}

void PrinterDiscovery::stop()
{
    // Unsubscribing first keeps a list published during stopScan() from reaching discovered_.
    cancelSubscription();
    PrinterService::instance().stopScan();
}

void PrinterDiscovery::setScanning(bool scanning)
{
    if (isScanning_ == scanning)
        return;
    isScanning_ = scanning;
    emit isScanningChanged();
}

QList<SavedPrinter> mergeDevices(const QList<SavedPrinter> &discovered, const QList<SavedPrinter> &others)
{
    // Starting from the discovered list keeps its order and lets its record stand when the other
    // list holds the same printer.
    QList<SavedPrinter> merged = discovered;
    for (const auto &printer : others)
        appendUnlessPresent(merged, printer);
    return merged;
}

bool sameDeviceRows(const QList<SavedPrinter> &a, const QList<SavedPrinter> &b)
{
    // The sizes are compared first because this form of std::equal reads as many elements from b
    // as a has. Differences in other fields, such as the connection type, do not count.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const SavedPrinter &x, const SavedPrinter &y) {
        return x.address == y.address && x.name == y.name;
    });
}

QList<SavedPrinter> printersFromNetworkEntries(const QList<QMap<QString, QString>> &entries)
{
    QList<SavedPrinter> printers;
    for (const auto &entry : entries)
        printers.append(printerFromNetworkEntry(entry));
    return printers;
}

QList<QMap<QString, QString>> removeNetworkAddress(QList<SavedPrinter> &printers, const QString &ip)
{
    // Changes the caller's list as well as the returned entries. With addresses A, B, A, removing
    // A leaves only B in both.
    printers.removeIf([&](const SavedPrinter &p) { return p.address == ip; });
    QList<QMap<QString, QString>> entries;
    for (const auto &printer : std::as_const(printers))
        entries.append(networkEntryFromPrinter(printer));
    return entries;
}

std::optional<NetworkFormEntry> networkFormEntry(const QString &ip, const QString &name, const QString &defaultName)
{
    const QString trimmedIp = ip.trimmed();
    // An empty problem text means the address is acceptable.
    if (trimmedIp.isEmpty() || !networkPrinterAddressProblem(trimmedIp).isEmpty())
        return std::nullopt;
    // A printer may go unnamed (it takes the default name), never by a name too long to show.
    const names::NameFault fault = names::nameFault(names::NameKind::Printer, name.toStdString());
    if (fault == names::NameFault::TooLong)
        return std::nullopt;
    // Only a name that is too long stops the entry; a blank one becomes the default name.
    return NetworkFormEntry{trimmedIp, fault == names::NameFault::Blank ? defaultName : namecheck::kept(name)};
}

// The parameters are taken by value so that they live in the coroutine frame while the question is
// open.
QCoro::Task<> removeNetworkPrinterAfterAsking(QPointer<QObject> screen, QString label, std::function<void()> remove)
{
    const QString title = QStringLiteral("Remove printer");
    const QString message = QStringLiteral("Remove network printer ") + label + u'?';
    const QString confirm = QStringLiteral("Remove");
    const QString cancel = QStringLiteral("Cancel");
    auto asking = Messenger::instance().confirm(title, message, confirm, cancel);
    const bool confirmed = co_await asking;
    // The QPointer turns null when the screen is destroyed, so remove does not run on behalf of a
    // screen that is gone.
    if (screen && confirmed)
        remove();
}

} // namespace orvek
