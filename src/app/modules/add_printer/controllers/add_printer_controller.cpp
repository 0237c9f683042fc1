/*
 * Keeps one list of printers for the add-printer screen, merged from four sources: live discovery,
 * the default printer, the stored network printers and the stored general list. Each source has
 * its own member, and whichever changes, rebuildAndAssignDevices() merges them again and signals
 * the view only on a difference. Adding, editing and removing go through secure storage or the
 * printer service. The coroutines hold a QPointer to the controller and test it after a wait
 * before touching members, because the screen may be closed meanwhile.
 */
#include "modules/add_printer/controllers/add_printer_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "helpers/printer/printer_rules.h"
#include "helpers/printer/printer_service.h"
#include "helpers/storages/secure_storage.h"

#include <QDateTime>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <qcoro/qcorotimer.h>

Q_LOGGING_CATEGORY(lcAddPrinter, "orvek.printer.add")

namespace orvek {

using namespace std::chrono_literals;

AddPrinterController::AddPrinterController(QObject *parent) : Controller(parent) {}

void AddPrinterController::onInit()
{
    initialize();
}

// The connection goes before the scan is stopped, so a last report from the transport can't
// rebuild the list of a closing screen.
void AddPrinterController::onClose()
{
    cancelSubscription();
    PrinterService::instance().stopScan();
}

void AddPrinterController::cancelSubscription()
{
    if (subscription_)
        QObject::disconnect(subscription_);
    subscription_ = {};
}

// Only the service start is waited for. The three loaders and the discovery then run side by side,
// and each merges its result when it arrives, so their finishing order doesn't matter.
QCoro::Task<> AddPrinterController::initialize()
{
    QPointer<AddPrinterController> self(this);
    co_await PrinterService::instance().init();
    if (!self)
        co_return;
    loadSavedPrinterSettings();
    loadSavedNetworkPrinters();
    loadUnifiedPrinters();
    discoverDevices();
}

QCoro::Task<> AddPrinterController::refreshDevices()
{
    co_await discoverDevices();
}

// Serves both the first scan and every refresh. The scanning flag is up from before the pause
// until the transport's discovery has ended, with or without problems.
QCoro::Task<> AddPrinterController::discoverDevices()
{
    QPointer<AddPrinterController> self(this);
    setScanning(true);
    co_await QCoro::sleepFor(500ms);
    if (!self)
        co_return;
    // Without dropping the earlier connection, every refresh would add one more handler for the
    // same signal. The new one is connected before discover() is called, so devices reported while
    // it starts are not missed.
    cancelSubscription();
    auto &transport = PrinterService::instance().transport();
    subscription_ =
        connect(&transport, &ReceiptPrinterTransport::devicesChanged, this, [this](const QList<SavedPrinter> &devices) {
            // Each report replaces the previous one as a whole, so a device missing from the new
            // report loses its place as a discovered one.
            discoveredPrinters_ = devices;
            rebuildAndAssignDevices();
        });
    const QList<PrinterConnectionType> kinds{
        PrinterConnectionType::BLE, PrinterConnectionType::USB, PrinterConnectionType::NETWORK};
    auto discovery = transport.discover(kinds);
    const QStringList problems = co_await discovery;
    if (!self)
        co_return;
    if (!problems.isEmpty()) {
        qCWarning(lcAddPrinter).noquote() << "Discover error: " + problems.join(QStringLiteral("; "));
        Messenger::instance().toast(QStringLiteral("Device discovery failed: ") + problems.join(QStringLiteral("; ")),
                                    Messenger::Error);
    }
    setScanning(false);
}

QCoro::Task<> AddPrinterController::loadSavedPrinterSettings()
{
    QPointer<AddPrinterController> self(this);
    try {
        auto stored = co_await SecureStorage::getPrinter();
        // With nothing stored, the current default is left as it is and no rebuild is needed.
        if (self && stored) {
            defaultPrinter_ = stored;
            rebuildAndAssignDevices();
        }
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Load printer settings error: " << error.what();
    }
}

QCoro::Task<> AddPrinterController::loadSavedNetworkPrinters()
{
    QPointer<AddPrinterController> self(this);
    try {
        const auto entries = co_await SecureStorage::getSavedNetworkPrinters();
        if (!self)
            co_return;
        // Cleared only after the read has succeeded: if it throws, the printers loaded earlier
        // stay in the list.
        networkPrinters_.clear();
        for (const auto &entry : entries)
            networkPrinters_.append(printerFromNetworkEntry(entry));
        rebuildAndAssignDevices();
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Load network printers error: " << error.what();
    }
}

QCoro::Task<> AddPrinterController::loadUnifiedPrinters()
{
    QPointer<AddPrinterController> self(this);
    try {
        auto saved = co_await SecureStorage::getSavedPrintersList();
        if (!self)
            co_return;
        savedPrinters_ = saved;
        rebuildAndAssignDevices();
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Load unified printers error: " << error.what();
    }
}

void AddPrinterController::rebuildAndAssignDevices()
{
    // The transport's list as it came, then every other source's printers that are
    // not placed yet (records without an address are never taken for doubles).
    QList<SavedPrinter> merged = discoveredPrinters_;
    if (defaultPrinter_)
        appendUnlessPresent(merged, *defaultPrinter_);
    for (const auto &printer : std::as_const(networkPrinters_))
        appendUnlessPresent(merged, printer);
    for (const auto &printer : std::as_const(savedPrinters_))
        appendUnlessPresent(merged, printer);

    // The size test must come first: this form of std::equal reads as many entries from devices_
    // as merged has, so 3 merged against 2 shown would run past the end. Order counts too, since
    // rows are compared pairwise.
    const bool unchanged = merged.size() == devices_.size()
        && std::equal(merged.begin(), merged.end(), devices_.begin(),
            [](const SavedPrinter &a, const SavedPrinter &b) { return a.address == b.address && a.name == b.name; });
    if (unchanged)
        return;
    devices_ = merged;
    emit devicesChanged();
}

// Reads the whole stored list, adds the printer and writes the list back. Storage exceptions are
// not caught here; both callers turn them into their own toast.
QCoro::Task<> AddPrinterController::appendToSavedPrinters(SavedPrinter printer)
{
    auto saved = co_await SecureStorage::getSavedPrintersList();
    saved.append(printer);
    co_await SecureStorage::savePrintersList(saved);
}

QCoro::Task<> AddPrinterController::addDiscoveredPrinter(SavedPrinter printer)
{
    QPointer<AddPrinterController> self(this);
    try {
        co_await appendToSavedPrinters(printer);
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Add error: " << error.what();
        Messenger::instance().toast(QStringLiteral("Failed to add printer"), Messenger::Error);
        co_return;
    }
    // Going back is tied to the controller still existing; otherwise a save finishing after the
    // screen was left would close whatever page is on top by then.
    if (self)
        Router::instance().back(true);
}

// Serves new and edited printers alike; what tells them apart is whether editingPrinter_ is set.
QCoro::Task<> AddPrinterController::addNetworkPrinter(QString ip, QString name)
{
    QPointer<AddPrinterController> self(this);
    try {
        // Stays unset for a new printer. In an edit it carries the address from before the change,
        // or an empty string if that record had none.
        std::optional<QString> oldIp;
        if (editingPrinter_)
            oldIp = editingPrinter_->address.value_or(QString());
        co_await PrinterService::instance().addNetworkPrinter(ip, name, false, oldIp);
        if (!self)
            co_return;
        // Reached only when the service call didn't throw, so a failed save leaves the edit open.
        // Both stored lists are then read again, one after the other.
        stopEditing();
        co_await loadSavedNetworkPrinters();
        if (self)
            co_await loadUnifiedPrinters();
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Add network printer error: " << error.what();
    }
}

void AddPrinterController::startEditing(SavedPrinter printer)
{
    editingPrinter_ = std::move(printer);
    emit editingPrinterChanged();
}

void AddPrinterController::stopEditing()
{
    if (!editingPrinter_)
        return;
    editingPrinter_.reset();
    emit editingPrinterChanged();
}

// The row leaves memory and the view at once, and storage follows. The entries are collected
// before the wait, so a reload of networkPrinters_ in the meantime can't alter what is written. A
// printer without an address never matches.
QCoro::Task<> AddPrinterController::removeNetworkPrinter(QString ip)
{
    QPointer<AddPrinterController> self(this);
    networkPrinters_.removeIf([&](const SavedPrinter &p) { return p.address == ip; });
    QList<TextMap> entries;
    for (const auto &printer : std::as_const(networkPrinters_))
        entries.append(networkEntryFromPrinter(printer));
    rebuildAndAssignDevices();
    try {
        co_await SecureStorage::saveNetworkPrinters(entries);
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Remove network printer error: " << error.what();
    }
}

// The time in milliseconds keeps printers added on the same host apart: host till-1 at 5000 ms
// gives "till-1 - 5000".
QString AddPrinterController::newScreenPrinterAddress()
{
    return QHostInfo::localHostName() + QStringLiteral(" - ") + QString::number(QDateTime::currentMSecsSinceEpoch());
}

QCoro::Task<> AddPrinterController::addScreenPrinter()
{
    QPointer<AddPrinterController> self(this);
    SavedPrinter printer;
    printer.address = newScreenPrinterAddress();
    printer.name = QStringLiteral("Screen Printer");
    printer.connectionType = PrinterConnectionType::NETWORK;
    try {
        co_await appendToSavedPrinters(printer);
        if (self)
            co_await loadUnifiedPrinters();
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Add screen printer error: " << error.what();
        Messenger::instance().toast(QStringLiteral("Failed to add screen printer"), Messenger::Error);
        co_return;
    }
    if (self)
        Router::instance().back(true);
}

// Starts the coroutine without waiting; a QCoro task runs on after its handle is dropped.
void AddPrinterController::refresh()
{
    refreshDevices();
}

// The row comes from outside and the list may have shrunk since, so a row out of range is ignored.
// The printer is passed as a copy, which a rebuild during the save can't touch.
void AddPrinterController::addDeviceAt(int row)
{
    if (row >= 0 && row < devices_.size())
        addDiscoveredPrinter(devices_.at(row));
}

void AddPrinterController::editDeviceAt(int row)
{
    if (row >= 0 && row < devices_.size())
        startEditing(devices_.at(row));
}

void AddPrinterController::confirmRemoveNetworkPrinter(const QString &label, const QString &ip)
{
    askAndRemove(label, ip);
}

// Label and address are copies, because the caller's strings may be gone by the time the dialog is
// answered.
QCoro::Task<> AddPrinterController::askAndRemove(QString label, QString ip)
{
    QPointer<AddPrinterController> self(this);
    const bool confirmed = co_await Messenger::instance().confirm(QStringLiteral("Remove printer"),
        QStringLiteral("Remove network printer ") + label + u'?', QStringLiteral("Remove"), QStringLiteral("Cancel"));
    if (self && confirmed)
        co_await removeNetworkPrinter(ip);
}

// The result says whether the input was accepted, not whether the printer was stored: the save is
// still running on return. An address of blanks gives false; a blank name becomes "Network
// Printer".
bool AddPrinterController::submitNetworkPrinter(const QString &ip, const QString &name)
{
    const QString trimmedIp = ip.trimmed();
    if (trimmedIp.isEmpty())
        return false;
    const QString trimmedName = name.trimmed();
    addNetworkPrinter(trimmedIp, trimmedName.isEmpty() ? QStringLiteral("Network Printer") : trimmedName);
    return true;
}

void AddPrinterController::addScreenPrinterFromView()
{
    addScreenPrinter();
}

void AddPrinterController::setScanning(bool scanning)
{
    if (isScanning_ == scanning)
        return;
    isScanning_ = scanning;
    emit isScanningChanged();
}

QVariantList AddPrinterController::devicesForView() const
{
    return printersToVariantList(devices_);
}

// An empty map means that no printer is being edited.
QVariantMap AddPrinterController::editingPrinterForView() const
{
    return editingPrinter_ ? printerToVariant(*editingPrinter_) : QVariantMap{};
}

} // namespace orvek
