/*
 * Drives the saved-printer screen: coroutines read the list from secure storage, change it, write
 * it back and publish it through Qt signals. Reordering and deleting go through storeList, which
 * shows the new list, saves it, then makes its first entry the default. The row-based calls from
 * the view check the row and start a coroutine without waiting for it. The controller can be
 * destroyed while a coroutine is suspended, so a QPointer taken beforehand is tested before
 * members are touched again.
 */
#include "printers/screens/printer/controllers/printer_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "printers/services/printer_rules.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcPrinterScreen, "orvek.printer.screen")

namespace orvek {

PrinterController::PrinterController(QObject *parent) : LoadingController(parent) {}

void PrinterController::onInit()
{
    initialize();
}

QCoro::Task<> PrinterController::initialize()
{
    QPointer<PrinterController> self(this);
    setLoading(true);
    co_await PrinterService::instance().init();
    if (!self)
        co_return;
    // A QCoro task runs from the call on, so neither of these two loads waits for the other to
    // finish.
    loadSavedPrinterSettings();
    getPrinters();
}

QCoro::Task<> PrinterController::loadSavedPrinterSettings()
{
    QPointer<PrinterController> self(this);
    try {
        auto stored = co_await SecureStorage::getPrinter();
        // Without a stored record, connectedPrinter_ keeps the value it has.
        if (self && stored)
            setConnectedPrinter(stored);
    } catch (const std::exception &error) {
        qCWarning(lcPrinterScreen).noquote() << "Load printer settings error:" << error.what();
    }
}

QCoro::Task<> PrinterController::getPrinters()
{
    QPointer<PrinterController> self(this);
    setLoading(true);
    try {
        auto stored = co_await SecureStorage::getSavedPrintersList();
        if (!self)
            co_return;
        setPrinters(stored);
        // Not awaited, so loading ends without waiting for the default to be written. The part
        // that sets connectedPrinter_ comes before the first suspension and has therefore already
        // run when this call returns.
        saveFirstPrinterAsDefault();
    } catch (const std::exception &error) {
        // The list stays as it was; a damaged record is not repaired here.
        qCWarning(lcPrinterScreen).noquote() << "Load printers error:" << error.what();
    }
    // Reached after a caught exception too, so a failed read does not leave the loading state on.
    if (self)
        setLoading(false);
}

QCoro::Task<> PrinterController::refreshPrinters()
{
    co_await getPrinters();
}

QCoro::Task<> PrinterController::saveFirstPrinterAsDefault()
{
    QPointer<PrinterController> self(this);
    try {
        // An empty list clears both the shown default and the stored one, so the last printer
        // deleted does not remain the default.
        if (printers_.isEmpty()) {
            setConnectedPrinter(std::nullopt);
            co_await SecureStorage::clearPrinter();
        } else {
            // The copy lives in the coroutine frame, so replacing printers_ during the write
            // cannot change or free the record being saved.
            const SavedPrinter first = printers_.first();
            setConnectedPrinter(first);
            co_await SecureStorage::savePrinter(first);
        }
    } catch (const std::exception &error) {
        qCWarning(lcPrinterScreen).noquote() << "Save default printer error:" << error.what();
    }
}

QCoro::Task<> PrinterController::storeList(QList<SavedPrinter> printers, const char *operation)
{
    QPointer<PrinterController> self(this);
    // The view gets the list before the write. If the write throws, the default-printer step below
    // is skipped and the error is logged under the operation's name.
    setPrinters(std::move(printers));
    try {
        co_await SecureStorage::savePrintersList(printers_);
        if (self)
            co_await saveFirstPrinterAsDefault();
    } catch (const std::exception &error) {
        qCWarning(lcPrinterScreen).noquote() << operation << "error:" << error.what();
    }
}

QCoro::Task<> PrinterController::reorderPrinters(int oldIndex, int newIndex)
{
    co_await storeList(reordered(printers_, oldIndex, newIndex), "Reorder printers");
}

QCoro::Task<> PrinterController::deletePrinter(SavedPrinter printer)
{
    QPointer<PrinterController> self(this);
    co_await PrinterService::instance().disconnect(printer);
    if (!self)
        co_return;
    // Read after the disconnect, so changes made to the list during that wait are kept. removeOne
    // takes out the first equal record only.
    auto remaining = printers_;
    remaining.removeOne(printer);
    co_await storeList(remaining, "Delete printer");
}

QCoro::Task<> PrinterController::testPrint(SavedPrinter printer)
{
    // testingPrinter_ doubles as the busy flag. It is set before the first suspension, so a second
    // request during a test returns here.
    if (testingPrinter_)
        co_return;
    QPointer<PrinterController> self(this);
    setTestingPrinter(printer);
    try {
        // Straight to the printer, which is not made the default on the way: bills go to
        // printer 1, as the screen shows, whichever printer was tried.
        auto print = PrinterService::instance().printBytes(printer, testPageBytes());
        const bool sent = co_await print;
        // A failure, and a screen printer's preview, the service has shown already.
        if (sent && !isScreenPrinter(printer))
            Messenger::instance().toast(QStringLiteral("Test page sent to ") + printer.name.value_or(QStringLiteral("the printer")),
                                        Messenger::Success);
    } catch (const std::exception &error) {
        qCWarning(lcPrinterScreen).noquote() << "Test print failed" << error.what();
    }
    // Cleared after success and after a caught exception; otherwise the check at the top would
    // refuse later tests.
    if (self)
        setTestingPrinter(std::nullopt);
}

QString PrinterController::centerText(const QString &text)
{
    // Half the free columns go to the left, rounded down: a text of 23 characters leaves 25 free
    // and gets 12 spaces. Text wider than the line gets none.
    const qsizetype pad = std::max<qsizetype>(0, (kLineWidth - text.size()) / 2);
    return QString(pad, u' ') + text;
}

QString PrinterController::generateGroceryReceipt()
{
    return centerText(QStringLiteral("Thank you for shopping!")) + u'\n' + centerText(QStringLiteral("Visit Again!"))
        + u'\n';
}

QByteArray PrinterController::testPageBytes()
{
    QByteArray bytes;
    // Keeps the low byte of each UTF-16 unit, which is exact up to U+00FF; the receipt text is
    // plain ASCII.
    for (QChar c : generateGroceryReceipt())
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append("\x1B\x42\x03\x02", 4); // beep
    // The length must be given because the last byte is zero, which a plain C string append would
    // take as the end.
    bytes.append("\x1D\x56\x41\x00", 4); // feed and full cut
    return bytes;
}

void PrinterController::reorder(int oldIndex, int newIndex)
{
    reorderPrinters(oldIndex, newIndex);
}

void PrinterController::removeAt(int row)
{
    // at() needs a valid index, and the row comes from the view. The coroutine receives its own
    // copy of the printer, so the row no longer matters once it has started.
    if (row >= 0 && row < printers_.size())
        deletePrinter(printers_.at(row));
}

void PrinterController::confirmRemoveAt(int row)
{
    if (row >= 0 && row < printers_.size())
        askAndDelete(printers_.at(row));
}

// Holds the printer itself, not its row, so a list reordered while the question is open does not
// change which printer is deleted.
QCoro::Task<> PrinterController::askAndDelete(SavedPrinter printer)
{
    QPointer<PrinterController> self(this);
    const bool confirmed = co_await Messenger::instance().confirm(QStringLiteral("Delete Printer"),
        QStringLiteral("Do you really want to delete ") + printer.name.value_or(QString()) + u'?',
        QStringLiteral("Delete"), QStringLiteral("Cancel"));
    if (self && confirmed)
        deletePrinter(printer);
}

void PrinterController::testAt(int row)
{
    if (row >= 0 && row < printers_.size())
        testPrint(printers_.at(row));
}

void PrinterController::refresh()
{
    refreshPrinters();
}

void PrinterController::openAddPrinter()
{
    addPrinterAndReload();
}

QCoro::Task<> PrinterController::addPrinterAndReload()
{
    QPointer<PrinterController> self(this);
    const QVariant added = co_await Router::instance().toNamed(QStringLiteral("/add-printer"));
    // An invalid QVariant converts to false, so a page closed without a result causes no reload.
    if (self && added.toBool())
        co_await refreshPrinters();
}

void PrinterController::setPrinters(QList<SavedPrinter> printers)
{
    // The member changes before the signal, so handlers that read the property back see the new
    // list.
    printers_ = std::move(printers);
    emit printersChanged();
}

void PrinterController::setConnectedPrinter(std::optional<SavedPrinter> printer)
{
    connectedPrinter_ = std::move(printer);
    emit connectedPrinterChanged();
}

void PrinterController::setTestingPrinter(std::optional<SavedPrinter> printer)
{
    testingPrinter_ = std::move(printer);
    emit testingPrinterChanged();
}

QVariantList PrinterController::printersForView() const
{
    return printersToVariantList(printers_);
}

QVariantMap PrinterController::connectedPrinterForView() const
{
    return connectedPrinter_ ? printerToVariant(*connectedPrinter_) : QVariantMap{};
}

QString PrinterController::testingAddress() const
{
    // Empty when no test runs, but also when the tested printer has no address; isTesting tells
    // the two apart.
    return testingPrinter_ ? testingPrinter_->address.value_or(QString()) : QString();
}

} // namespace orvek
