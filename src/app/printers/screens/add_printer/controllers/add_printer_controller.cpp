/*
 * Gathers printers from discovery and secure storage into one device list and saves the one the
 * user picks, types in or creates. Each source fills its own member and then calls
 * rebuildAndAssignDevices, so the sources may finish in any order. Every add ends in a read,
 * append and write of the saved list, after which the screen closes. Most methods are coroutines
 * that can outlive the controller, so they take their arguments by value and check a QPointer to
 * it after a wait before they touch members.
 */
#include "printers/screens/add_printer/controllers/add_printer_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "printers/services/printer_rules.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"

#include <QDateTime>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcAddPrinter, "orvek.printer.add")

namespace orvek {

// Scanning state is read straight from discovery_, so its signal is only passed on; a change in
// the found printers goes through the merge first, and devicesChanged follows only if the rows
// differ.
AddPrinterController::AddPrinterController(QObject *parent)
    : Controller(parent),
      discovery_({PrinterConnectionType::BLE, PrinterConnectionType::USB, PrinterConnectionType::NETWORK},
          QStringLiteral("Discover error: "))
{
    connect(&discovery_, &PrinterDiscovery::isScanningChanged, this, &AddPrinterController::isScanningChanged);
    connect(&discovery_, &PrinterDiscovery::discoveredChanged, this, &AddPrinterController::rebuildAndAssignDevices);
}

void AddPrinterController::onInit()
{
    initialize();
}

void AddPrinterController::onClose()
{
    discovery_.stop();
}

// Waits for the printer service, then starts the three loads and discovery without waiting for any
// of them. A slow or failing source therefore does not hold back the others; each adds its rows
// when it is done.
QCoro::Task<> AddPrinterController::initialize()
{
    QPointer<AddPrinterController> self(this);
    co_await PrinterService::instance().init();
    if (!self)
        co_return;
    loadSavedPrinterSettings();
    loadSavedNetworkPrinters();
    loadUnifiedPrinters();
    discovery_.run();
}

QCoro::Task<> AddPrinterController::refreshDevices()
{
    auto discovering = discovery_.run();
    co_await discovering;
}

QCoro::Task<> AddPrinterController::loadSavedPrinterSettings()
{
    QPointer<AddPrinterController> self(this);
    try {
        auto stored = co_await SecureStorage::getPrinter();
        // An empty result leaves defaultPrinter_ unset, and the list needs no rebuild.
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
        networkPrinters_ = printersFromNetworkEntries(entries);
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

// Merges the sources in the order discovery, default printer, network entries, saved list. When
// the rows come out the same, devices_ stays as it is and no signal goes out, so the view does not
// rebuild its list for nothing.
void AddPrinterController::rebuildAndAssignDevices()
{
    // The transport's list as it came, then every other source's printers that are
    // not placed yet (records without an address are never taken for doubles).
    QList<SavedPrinter> others;
    if (defaultPrinter_)
        others.append(*defaultPrinter_);
    others += networkPrinters_;
    others += savedPrinters_;
    const QList<SavedPrinter> merged = mergeDevices(discovery_.discovered(), others);
    if (sameDeviceRows(merged, devices_))
        return;
    devices_ = merged;
    emit devicesChanged();
}

// Touches no member, so the write completes even if the controller is deleted during the read.
// Storage errors pass through to the caller, which has to catch them.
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
    // The printer is saved by now either way; the route is closed only if the controller is still
    // there, because otherwise back() would act on some other screen.
    if (self)
        Router::instance().back(true);
}

// Handles both a new entry and the edit of an existing one. A new one goes on to saveTypedPrinter,
// which closes the screen; an edit reloads both stored lists and leaves the screen open. If the
// service throws, editing mode is kept, since stopEditing has not run.
QCoro::Task<> AddPrinterController::addNetworkPrinter(QString ip, QString name)
{
    QPointer<AddPrinterController> self(this);
    try {
        // Taken before the wait, as stopEditing clears editingPrinter_ further down. An edited
        // printer with no address gives an empty text rather than no value, so it still counts as
        // an edit.
        std::optional<QString> oldIp;
        if (editingPrinter_)
            oldIp = editingPrinter_->address.value_or(QString());
        co_await PrinterService::instance().addNetworkPrinter(ip, name, false, oldIp);
        if (!self)
            co_return;
        stopEditing();
        if (!oldIp) {
            // "Add Printer" adds the printer, as the person meant: it is saved at once and
            // the printers screen shows it, rather than waiting for a tap on its row.
            auto saving = saveTypedPrinter(printerFromNetworkEntry({{QStringLiteral("name"), name},
                                                                    {QStringLiteral("ip"), ip}}));
            co_await saving;
            co_return;
        }
        co_await loadSavedNetworkPrinters();
        if (self)
            co_await loadUnifiedPrinters();
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Add network printer error: " << error.what();
    }
}

QCoro::Task<> AddPrinterController::saveTypedPrinter(SavedPrinter printer)
{
    QPointer<AddPrinterController> self(this);
    // If the list cannot be read this stays false and the add goes ahead; addDiscoveredPrinter
    // reads the list again and shows an error if that fails as well.
    bool saved = false;
    try {
        auto reading = SecureStorage::getSavedPrintersList();
        const QList<SavedPrinter> savedPrinters = co_await reading;
        saved = std::any_of(savedPrinters.begin(), savedPrinters.end(),
                            [&](const SavedPrinter &known) { return isSamePrinter(known, printer); });
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Load unified printers error: " << error.what();
    }
    if (!self)
        co_return;
    // Typed again, it stays one printer: its number, and the kitchen products mapped to it, hold.
    if (saved) {
        Router::instance().back(true);
        co_return;
    }
    auto adding = addDiscoveredPrinter(printer);
    co_await adding;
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

QCoro::Task<> AddPrinterController::removeNetworkPrinter(QString ip)
{
    QPointer<AddPrinterController> self(this);
    // The rows are rebuilt before the write starts, so the view does not wait for storage. A
    // failed write is logged and the rows are not put back.
    const QList<TextMap> entries = removeNetworkAddress(networkPrinters_, ip);
    rebuildAndAssignDevices();
    try {
        co_await SecureStorage::saveNetworkPrinters(entries);
    } catch (const std::exception &error) {
        qCWarning(lcAddPrinter).noquote() << "Remove network printer error: " << error.what();
    }
}

QString AddPrinterController::newScreenPrinterAddress()
{
    // The address names the printer: two added within one millisecond still get two.
    static qint64 lastStamp = 0;
    // With a last stamp of 1000, a call at time 1000 gives 1001, and a call after the clock was
    // set back to 900 gives 1002. The static value lasts for one run of the program and is shared
    // by all controllers.
    lastStamp = std::max(QDateTime::currentMSecsSinceEpoch(), lastStamp + 1);
    return QHostInfo::localHostName() + QStringLiteral(" - ") + QString::number(lastStamp);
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
        // loadUnifiedPrinters catches its own errors, so the failure message below can only come
        // from the saving itself.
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

// The task is dropped here on purpose: a QCoro task starts at once and runs on without its handle.
// The other view entry points start their work in the same way.
void AddPrinterController::refresh()
{
    refreshDevices();
}

// The view's row may be out of date after a rebuild, so it is checked against the current list
// before use.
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
    removeNetworkPrinterAfterAsking(this, label, [this, ip] { removeNetworkPrinter(ip); });
}

// Returns as soon as the form is accepted, with the saving still under way; true does not mean
// that the printer is stored.
bool AddPrinterController::submitNetworkPrinter(const QString &ip, const QString &name)
{
    const auto entry = networkFormEntry(ip, name, QStringLiteral("Network Printer"));
    if (entry)
        addNetworkPrinter(entry->ip, entry->name);
    return entry.has_value();
}

void AddPrinterController::addScreenPrinterFromView()
{
    addScreenPrinter();
}

QVariantList AddPrinterController::devicesForView() const
{
    return printersToVariantList(devices_);
}

QVariantMap AddPrinterController::editingPrinterForView() const
{
    return editingPrinter_ ? printerToVariant(*editingPrinter_) : QVariantMap{};
}

} // namespace orvek
