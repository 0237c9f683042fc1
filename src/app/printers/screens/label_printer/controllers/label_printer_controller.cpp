/*
 * Keeps the label printer choice, the list of printers on offer and the printing state, and runs
 * the slow work as coroutines. Discovery, the stored network printers and the selected printer all
 * feed rebuildAndAssignDevices(), which merges them into the rows the view indexes. Changes of
 * selection go through select() and changes of the busy flag through setPrinting(), so the signals
 * stay in step with the fields. Coroutines that use members after a wait hold a QPointer and check
 * it first, because the controller may be destroyed meanwhile.
 */
#include "printers/screens/label_printer/controllers/label_printer_controller.h"

#include "core/messenger.h"
#include "printers/services/printer_rules.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "printing/zpl_builder.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

Q_LOGGING_CATEGORY(lcLabelPrinter, "orvek.printer.label")

namespace orvek {

namespace labelprinter {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void toast(const QString &message)
{
    Messenger::instance().toast(message, Messenger::Error);
}

// Checks UTF-16 code units, so "Café" fails at 0xE9 and surrogate pairs fail too; an empty text
// passes.
bool isAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace labelprinter

LabelPrinterController::LabelPrinterController(QObject *parent)
    : Controller(parent),
      discovery_({PrinterConnectionType::USB, PrinterConnectionType::NETWORK}, QStringLiteral("Label discover error: "))
{
    // The scanning change is passed on signal to signal, as isScanning() reads straight from
    // discovery_; found printers need a merge first.
    connect(&discovery_, &PrinterDiscovery::isScanningChanged, this, &LabelPrinterController::isScanningChanged);
    connect(&discovery_, &PrinterDiscovery::discoveredChanged, this, &LabelPrinterController::rebuildAndAssignDevices);
}

// Starts both loads and the scan without waiting for them. They may finish in any order, since
// each one that brings printers rebuilds the list from the current fields.
void LabelPrinterController::onInit()
{
    PrinterService::instance().init();
    loadSavedPrinterSettings();
    loadSavedNetworkPrinters();
    discovery_.run();
}

void LabelPrinterController::onClose()
{
    discovery_.stop();
}

QCoro::Task<> LabelPrinterController::refreshDevices()
{
    auto discovering = discovery_.run();
    co_await discovering;
}

QCoro::Task<> LabelPrinterController::loadSavedPrinterSettings()
{
    QPointer<LabelPrinterController> self(this);
    try {
        auto reading = SecureStorage::getLabelPrinter();
        const std::optional<SavedPrinter> stored = co_await reading;
        if (self && stored) {
            // The stored printer counts as connected from here on: select() derives the flag from
            // a printer being present, and no connect call is made. It must come before the
            // rebuild, which reads selectedPrinter_.
            select(stored);
            rebuildAndAssignDevices();
        }
    } catch (const std::exception &error) {
        qCWarning(lcLabelPrinter).noquote() << "Load label printer settings error: " + labelprinter::errorText(error);
    }
}

QCoro::Task<> LabelPrinterController::loadSavedNetworkPrinters()
{
    QPointer<LabelPrinterController> self(this);
    try {
        auto reading = SecureStorage::getSavedLabelNetworkPrinters();
        const QList<TextMap> entries = co_await reading;
        if (!self)
            co_return;
        networkPrinters_ = printersFromNetworkEntries(entries);
        rebuildAndAssignDevices();
    } catch (const std::exception &error) {
        qCWarning(lcLabelPrinter).noquote() << "Load label network printers error: " + labelprinter::errorText(error);
    }
}

void LabelPrinterController::rebuildAndAssignDevices()
{
    QList<SavedPrinter> others;
    // The selected printer is handed to the merge even when the scan does not report it and it is
    // no stored network printer.
    if (selectedPrinter_)
        others.append(*selectedPrinter_);
    others += networkPrinters_;
    const QList<SavedPrinter> merged = mergeDevices(discovery_.discovered(), others);
    // Equal rows leave devices_ untouched and emit nothing, so a repeated scan with the same
    // result does not make the view reload its list.
    if (sameDeviceRows(merged, devices_))
        return;
    devices_ = merged;
    emit devicesChanged();
}

// Takes the printer by value: connectDeviceAt() passes an element of devices_, and that list can
// be replaced while the connection is pending. The selection changes only after a successful
// connect, so a failed attempt keeps the previous printer.
QCoro::Task<> LabelPrinterController::connectToDevice(SavedPrinter printer)
{
    QPointer<LabelPrinterController> self(this);
    try {
        auto connecting = PrinterService::instance().connect(printer, true);
        const bool connected = co_await connecting;
        if (!self)
            co_return;
        if (!connected) {
            labelprinter::toast(QStringLiteral("Connection Failed"));
            co_return;
        }
        select(printer);
        rebuildAndAssignDevices();
        auto remembering = rememberInLabelList(printer);
        co_await remembering;
    } catch (const std::exception &error) {
        qCWarning(lcLabelPrinter).noquote() << "Label connect error: " + labelprinter::errorText(error);
        labelprinter::toast(QStringLiteral("Connection Error"));
    }
}

// Uses no member, so it can finish its write even if the controller goes away during the read.
QCoro::Task<> LabelPrinterController::rememberInLabelList(SavedPrinter printer)
{
    auto reading = SecureStorage::getSavedLabelPrintersList();
    QList<SavedPrinter> saved = co_await reading;
    // Address and connection type together identify a printer. The same address over another
    // connection type is a new entry, while a changed name alone adds nothing.
    const bool known = std::any_of(saved.begin(), saved.end(), [&](const SavedPrinter &p) {
        return p.address == printer.address && p.connectionType == printer.connectionType;
    });
    if (known)
        co_return;
    saved.append(printer);
    auto writing = SecureStorage::saveLabelPrintersList(saved);
    co_await writing;
}

QCoro::Task<> LabelPrinterController::disconnectPrinter()
{
    QPointer<LabelPrinterController> self(this);
    if (!selectedPrinter_)
        co_return;
    try {
        // The service shows its own toast when it fails; the choice is dropped all the same.
        auto disconnecting = PrinterService::instance().disconnect(*selectedPrinter_, true);
        co_await disconnecting;
    } catch (const std::exception &error) {
        qCWarning(lcLabelPrinter).noquote() << "Label disconnection error: " + labelprinter::errorText(error);
        labelprinter::toast(QStringLiteral("Disconnection Error"));
    }
    // Reached after a failure as well, since the catch above does not return. The device rows are
    // not rebuilt here.
    if (self)
        select(std::nullopt);
}

// Runs three steps in order: store the address, reload the stored list, connect. The last two
// catch their own storage and connection errors, so a failed reload does not stop the connection
// attempt.
QCoro::Task<> LabelPrinterController::addNetworkPrinter(QString ip, QString name)
{
    QPointer<LabelPrinterController> self(this);
    try {
        auto adding = PrinterService::instance().addNetworkPrinter(ip, name, true);
        co_await adding;
        if (!self)
            co_return;
        auto loading = loadSavedNetworkPrinters();
        co_await loading;
        if (!self)
            co_return;
        // Added by its address, it is the label printer at once, as the person meant: its
        // row is checked and "Print Sample" ready, without a further tap on it.
        auto choosing = connectToDevice(printerFromNetworkEntry({{QStringLiteral("name"), name},
                                                                 {QStringLiteral("ip"), ip}}));
        co_await choosing;
    } catch (const std::exception &error) {
        qCWarning(lcLabelPrinter).noquote() << "Add label network printer error: " + labelprinter::errorText(error);
    }
}

QCoro::Task<> LabelPrinterController::removeNetworkPrinter(QString ip)
{
    const QList<TextMap> entries = removeNetworkAddress(networkPrinters_, ip);
    // The rows are rebuilt before the write, so the view does not wait for storage. After the wait
    // no member is used, which is why no QPointer is held.
    rebuildAndAssignDevices();
    try {
        auto writing = SecureStorage::saveLabelNetworkPrinters(entries);
        co_await writing;
    } catch (const std::exception &error) {
        qCWarning(lcLabelPrinter).noquote() << "Remove label network printer error: " + labelprinter::errorText(error);
    }
}

QCoro::Task<> LabelPrinterController::printText(QString zpl)
{
    QPointer<LabelPrinterController> self(this);
    if (!selectedPrinter_) {
        labelprinter::toast(QStringLiteral("No label printer connected"));
        co_return;
    }
    // Set only once a printer is known, so the early return above leaves the flag as the caller
    // had it.
    setPrinting(true);
    try {
        // UTF-8 to every kind of printer: the label says so with ^CI28 when it matters.
        const std::optional<QString> text = zpl;
        auto printing = PrinterService::instance().printBytes(*selectedPrinter_, zpl.toUtf8(), std::nullopt, text);
        co_await printing;
    } catch (const std::exception &error) {
        qCWarning(lcLabelPrinter).noquote() << "Label print error: " + labelprinter::errorText(error);
        labelprinter::toast(QStringLiteral("Print Error"));
    }
    if (self)
        setPrinting(false);
}

// Builds two centred one-line blocks, each 600 dots wide from x 0. The name starts at y 50 and is
// 35 dots high, so it ends near y 85, clear of the second line at y 100.
QString LabelPrinterController::generateSampleLabel(const QString &businessName)
{
    using printing::ZplJustification;
    printing::ZplBuilder label;
    label.start();
    // The encoding switch has to precede the name's field, because it applies to the field data
    // that follows it.
    if (!labelprinter::isAscii(businessName))
        label.utf8();
    label.lineBreak();
    label.fieldOrigin(0, 50).fieldBlock(600, 1, 0, ZplJustification::Center).font('0', 35, 35).text(businessName);
    label.lineBreak();
    label.fieldOrigin(0, 100).fieldBlock(600, 1, 0, ZplJustification::Center).font('0', 20, 20);
    label.text(QStringLiteral("test print")).lineBreak();
    label.end().lineBreak();
    return label.zpl();
}

QCoro::Task<> LabelPrinterController::printSampleLabel()
{
    QPointer<LabelPrinterController> self(this);
    if (isPrinting_)
        co_return;
    // Held from the first press, so a second press while the name is read is ignored too.
    setPrinting(true);
    // Stays in use when no name is stored, when the stored one is empty, or when reading throws:
    // the catch below only logs and the label is printed anyway.
    QString name = QStringLiteral("My Store");
    try {
        auto reading = SecureStorage::getBusinessName();
        const std::optional<QString> stored = co_await reading;
        if (stored && !stored->isEmpty())
            name = *stored;
    } catch (const std::exception &error) {
        qCWarning(lcLabelPrinter).noquote() << "Label print error: " + labelprinter::errorText(error);
    }
    if (!self)
        co_return;
    auto printing = printText(generateSampleLabel(name));
    co_await printing;
    // Needed when printText() returns early for lack of a printer and leaves the flag set. After a
    // real print the flag is already false and this does nothing.
    if (self)
        setPrinting(false);
}

// Empty both without a selection and for a selected printer that has no address.
QString LabelPrinterController::selectedAddress() const
{
    return selectedPrinter_ ? selectedPrinter_->address.value_or(QString()) : QString();
}

void LabelPrinterController::select(std::optional<SavedPrinter> printer)
{
    const bool connected = printer.has_value();
    selectedPrinter_ = std::move(printer);
    emit selectedPrinterChanged();
    // Going from one printer to another emits only selectedPrinterChanged; the connected signal
    // fires just when a printer appears or disappears. A slot on the first signal still reads the
    // old connected flag.
    if (connected != isPrinterConnected_) {
        isPrinterConnected_ = connected;
        emit isPrinterConnectedChanged();
    }
}

// Ignoring an equal value lets printSampleLabel() and printText() both set the flag while the view
// sees one change each way.
void LabelPrinterController::setPrinting(bool printing)
{
    if (printing == isPrinting_)
        return;
    isPrinting_ = printing;
    emit isPrintingChanged();
}

void LabelPrinterController::refresh()
{
    // Dropping the returned task does not cancel it: a QCoro coroutine runs on by itself. The
    // other view entry points rely on this too.
    refreshDevices();
}

void LabelPrinterController::connectDeviceAt(int row)
{
    // The row comes from the view and is checked against the current list, which a rebuild may
    // have shortened.
    if (row >= 0 && row < devices_.size())
        connectToDevice(devices_.at(row));
}

void LabelPrinterController::confirmRemoveNetworkPrinter(const QString &label, const QString &ip)
{
    removeNetworkPrinterAfterAsking(this, label, [this, ip] { removeNetworkPrinter(ip); });
}

bool LabelPrinterController::submitNetworkPrinter(const QString &ip, const QString &name)
{
    const auto entry = networkFormEntry(ip, name, QStringLiteral("Label Network Printer"));
    if (entry)
        addNetworkPrinter(entry->ip, entry->name);
    // True means the form gave a usable entry, not that the printer was added: that work has only
    // begun and may still fail.
    return entry.has_value();
}

void LabelPrinterController::pressPrintSample()
{
    printSampleLabel();
}

void LabelPrinterController::pressDisconnect()
{
    disconnectPrinter();
}

QVariantList LabelPrinterController::devicesForView() const
{
    return printersToVariantList(devices_);
}

} // namespace orvek
