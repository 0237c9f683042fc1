/*
 * Runs a Bluetooth LE scan and turns the scanner's raw results into the list a screen shows.
 * Results arrive by signal in setScanResults, which keeps them unfiltered; refilter then derives
 * the shown list from them and the search text, so either can change without the other. Opening a
 * device waits for the terminal visit to end and then scans again. The coroutines that touch
 * members after a wait check a QPointer first, since the controller may be gone by then.
 */
#include "devices/screens/devices/controllers/le_devices_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "devices/scale/data/scale_hardware.h"
#include "devices/models/terminal_device.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcLeDevices, "orvek.devices.le")

namespace orvek {

LeDevicesController::LeDevicesController(QObject *parent)
    : LeDevicesController(ScaleHardware::instance().makeLeScanner(), parent)
{
}

LeDevicesController::LeDevicesController(std::unique_ptr<platform::LeDeviceScanner> scanner, QObject *parent)
    : Controller(parent), scanner_(std::move(scanner))
{
}

LeDevicesController::~LeDevicesController()
{
    // Covers a controller destroyed without onClose; after onClose the handle is empty and this is
    // skipped.
    if (scanSubscription_)
        QObject::disconnect(scanSubscription_);
}

void LeDevicesController::onInit()
{
    startScan();
}

void LeDevicesController::onClose()
{
    // Not awaited: a QCoro task runs at once up to its first wait, so the stop is requested before
    // the subscription is dropped.
    stopScan();
    if (scanSubscription_)
        QObject::disconnect(scanSubscription_);
    scanSubscription_ = {};
}

QCoro::Task<> LeDevicesController::startScan()
{
    // Turns null if the controller is destroyed during a wait, so it must be tested before members
    // are used again.
    QPointer<LeDevicesController> self(this);
    setScanning(true);
    try {
        auto asking = scanner_->adapterState();
        const platform::AdapterState state = co_await asking;
        if (!self)
            co_return;
        if (state != platform::AdapterState::On) {
            // The list keeps what it showed. The toast may pass while the screen is still
            // coming in: the note stays where the list is.
            const QString why = state == platform::AdapterState::Off ? trKey("scale_bluetooth_off") : trKey("scale_bluetooth_missing");
            Messenger::instance().toast(why);
            setAdapterNote(why);
            setScanning(false);
            co_return;
        }
        setAdapterNote(QString());
        if (scanner_->isScanning()) {
            auto stopping = scanner_->stopScan();
            co_await stopping;
            if (!self)
                co_return;
        }
        // Emptied only after the stop, because the old subscription is still live during that wait
        // and could refill the list.
        setScanResults({});
        // Without dropping the old connection, a rescan would deliver each result list twice. The
        // new one is made before startScan so that results arriving during its wait are not
        // missed.
        if (scanSubscription_)
            QObject::disconnect(scanSubscription_);
        scanSubscription_ = connect(scanner_.get(), &platform::LeDeviceScanner::resultsChanged, this,
            &LeDevicesController::setScanResults);
        auto scanning = scanner_->startScan(kScanDuration);
        co_await scanning;
    } catch (const std::exception &error) {
        // Swallowed here so that a failed start also reaches the reset of the busy flag below.
        qCWarning(lcLeDevices).noquote() << "Bluetooth LE scan failed:" << error.what();
    }
    // Only the start of a scan shows as busy; results keep arriving afterwards.
    if (self)
        setScanning(false);
}

void LeDevicesController::setAdapterNote(const QString &note)
{
    if (note == adapterNote_)
        return;
    adapterNote_ = note;
    emit adapterNoteChanged();
}

QCoro::Task<> LeDevicesController::stopScan()
{
    if (!scanner_->isScanning())
        co_return;
    auto stopping = scanner_->stopScan();
    co_await stopping;
}

// Takes the result by value, because the coroutine outlives the list row it came from, which
// another scan may replace.
QCoro::Task<> LeDevicesController::openTerminal(platform::LeScanResult result)
{
    QPointer<LeDevicesController> self(this);
    const TerminalDevice device{DeviceType::Ble, result.remoteId, result.name};
    auto visiting = Router::instance().toNamed(QStringLiteral("/terminal"), device.toArgument());
    co_await visiting;
    if (!self)
        co_return;
    auto scanning = startScan();
    co_await scanning;
}

QList<platform::LeScanResult> LeDevicesController::filterScanResults(
    const QList<platform::LeScanResult> &results, const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    QList<platform::LeScanResult> strongest;
    QHash<QString, qsizetype> placed;
    for (const auto &result : results) {
        // Maps an id to its slot in strongest, which stays valid because the loop only appends or
        // overwrites in place. For example A at -80, B at -60, then A at -50 leaves A (-50) in
        // slot 0 and B in slot 1.
        const auto at = placed.constFind(result.remoteId);
        if (at == placed.constEnd()) {
            placed.insert(result.remoteId, strongest.size());
            strongest.append(result);
        } else if (strongest.at(*at).rssi < result.rssi) {
            strongest[*at] = result;
        }
    }
    // Runs after the merge, so only the name of a device's strongest result is searched. The
    // display name is used, so "unnamed" finds devices without a name.
    if (!wanted.isEmpty()) {
        strongest.removeIf([&](const platform::LeScanResult &result) {
            return !leDisplayName(result).toLower().contains(wanted) && !result.remoteId.toLower().contains(wanted);
        });
    }
    std::stable_sort(strongest.begin(), strongest.end(), [](const auto &a, const auto &b) {
        // Signal strengths are negative, so the larger number is the stronger: -50 comes before
        // -60.
        if (a.rssi != b.rssi)
            return a.rssi > b.rssi;
        return leDisplayName(a) < leDisplayName(b);
    });
    return strongest;
}

void LeDevicesController::setSearchQuery(const QString &query)
{
    if (query == searchQuery_)
        return;
    searchQuery_ = query;
    emit searchQueryChanged();
    refilter();
}

void LeDevicesController::setScanResults(const QList<platform::LeScanResult> &results)
{
    // Read before the overwrite to detect a change. It looks at the unfiltered results, so a
    // search that matches nothing does not count as having none.
    const bool hadResults = hasScanResults();
    scanResults_ = results;
    refilter();
    if (hadResults != hasScanResults())
        emit hasScanResultsChanged();
}

void LeDevicesController::refilter()
{
    filtered_.setResults(filterScanResults(scanResults_, searchQuery_));
}

void LeDevicesController::setScanning(bool scanning)
{
    if (scanning == isScanning_)
        return;
    isScanning_ = scanning;
    emit isScanningChanged();
}

void LeDevicesController::refresh()
{
    startScan();
}

void LeDevicesController::openTerminalAt(int row)
{
    // The row counts in the filtered list, not in scanResults_; a row outside it is ignored.
    const auto &shown = filteredResults();
    if (row >= 0 && row < shown.size())
        openTerminal(shown.at(row));
}

} // namespace orvek
