/*
 * Runs the close cash screen: it shows a sequence's sheet, takes the declared amounts, prints X
 * reports and closes the sequence. A fetched sheet goes through applySheet, which fills the
 * declaration rows and, for the latest sequence, puts back the amounts saved earlier. The selected
 * id, the sheet and the sequence list together decide what is shown and whether it can be edited.
 * Closing runs in a fixed order: submit, print the Z report, reset, fetch the next sheet and then
 * the list. After each wait the controller may be gone, which the QPointer named self detects.
 */
#include "cash/screens/closecash/controllers/closecash_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/session/session.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "core/utils/amount_parser.h"
#include "core/utils/date_time_utils.h"
#include "cash/screens/closecash/controllers/declaration_writer.h"
#include "cash/screens/closecash/models/close_summary_figures.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcClosecash, "orvek.closecash")

namespace orvek {

ClosecashController::ClosecashController(BackendClient &client, Options options, QObject *parent)
    : LoadingController(parent), services_(client), options_(std::move(options)), declarations_(this)
{
}

void ClosecashController::onInit()
{
    Controller::onInit();
    load();
}

void ClosecashController::onClose()
{
    Controller::onClose();
}

// Sets one of the screen's flags and emits its signal only on a real change. The signal comes as a
// member pointer, so one helper serves them all.
void ClosecashController::setFlag(bool &flag, bool on, void (ClosecashController::*changed)())
{
    if (flag == on)
        return;
    flag = on;
    emit(this->*changed)();
}

void ClosecashController::setSelectedId(const QString &id)
{
    if (selectedSequenceId_ == id)
        return;
    selectedSequenceId_ = id;
    emit selectedSequenceIdChanged();
    // The shown sequence is looked up by the selected id, so its label and time change along with
    // it.
    emit shownSequenceChanged();
}

QString ClosecashController::locale() const
{
    return options_.locale.isEmpty() ? currentStoreLocale() : options_.locale;
}

QString ClosecashController::latestSequenceId() const
{
    if (cashSequences_.isEmpty())
        return sheetSequenceId();
    // The list is kept sorted with the highest number first, so its head is the latest. Before it
    // has loaded, the sheet's own id stands in.
    return cashSequences_.first().id.value_or(QString());
}

QString ClosecashController::sheetSequenceId() const
{
    return latestOpenSheet_ ? latestOpenSheet_->sequenceId.value_or(QString()) : QString();
}

QString ClosecashController::currentSequenceId() const
{
    // An empty selection means the sequence of the loaded sheet.
    return selectedSequenceId_.isEmpty() ? sheetSequenceId() : selectedSequenceId_;
}

bool ClosecashController::latestSelected() const
{
    return selectedSequenceId_.isEmpty() || selectedSequenceId_ == latestSequenceId();
}

// Points into cashSequences_, so it holds only until the list is replaced; use it at once and
// don't keep it across a wait. An id that isn't in the list falls back to the latest sequence, and
// an empty list gives null.
const CashSequenceModel *ClosecashController::shownSequence() const
{
    const QString current = currentSequenceId();
    for (const auto &sequence : cashSequences_)
        if (sequence.id && *sequence.id == current)
            return &sequence;
    return cashSequences_.isEmpty() ? nullptr : &cashSequences_.first();
}

QString ClosecashController::shownSequenceLabel() const
{
    const CashSequenceModel *shown = shownSequence();
    if (!shown)
        return QStringLiteral("-");
    // The number is preferred, then the id, then a dash.
    if (shown->sequenceNo)
        return shownFigure(QString::number(*shown->sequenceNo));
    return shown->id.value_or(QStringLiteral("-"));
}

QString ClosecashController::shownOpenedAt() const
{
    const CashSequenceModel *shown = shownSequence();
    if (!shown)
        return QStringLiteral("-");
    if (shown->openedAt)
        return formatStoreDateTime(*shown->openedAt);
    return shown->id.value_or(QStringLiteral("-"));
}

QVariantMap ClosecashController::summary() const
{
    // The map is empty until a sheet has loaded, and again between a close and the next sheet.
    return latestOpenSheet_ ? closeSummaryFigures(*latestOpenSheet_) : QVariantMap();
}

QVariantList ClosecashController::sequences() const
{
    QVariantList list;
    for (const auto &sequence : cashSequences_) {
        const QString id = sequence.id.value_or(QString());
        list.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("label"), sequence.sequenceNo ? shownFigure(QString::number(*sequence.sequenceNo))
                                                          : (id.isEmpty() ? QStringLiteral("-") : id)},
            {QStringLiteral("openedAt"),
             sequence.openedAt ? formatStoreDateTime(*sequence.openedAt) : QStringLiteral("-")}});
    }
    return list;
}

QString ClosecashController::drawerName() const
{
    return latestOpenSheet_ && latestOpenSheet_->drawerName ? *latestOpenSheet_->drawerName : QStringLiteral("—");
}

QString ClosecashController::closedAtText() const
{
    return latestOpenSheet_ && latestOpenSheet_->closedAt ? formatStoreDateTime(*latestOpenSheet_->closedAt)
                                                          : QStringLiteral("—");
}

bool ClosecashController::hasSales() const
{
    if (!latestOpenSheet_ || !latestOpenSheet_->totals || !latestOpenSheet_->totals->sales)
        return false;
    // A missing count is taken as zero, so it means no sales.
    return latestOpenSheet_->totals->sales->count.value_or(0) > 0;
}

QCoro::Task<> ClosecashController::load()
{
    QPointer<ClosecashController> self(this);
    // A failure is only logged and the screen still loads. Without a store id, though, declared
    // amounts are neither saved nor restored.
    try {
        storeId_ = sessionStoreId(services_.client());
    } catch (const std::exception &error) {
        qCWarning(lcClosecash).noquote() << "Reading the store failed: " + QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    // The open sequence first: when a close left none open, asking for it opens the
    // next, which the list then holds as its latest.
    setLoading(true);
    auto open = services_.rpcLatestOpenSheet();
    std::optional<LatestOpenSheetModel> sheet = co_await open;
    if (!self)
        co_return;
    // Needed before the sheet is applied, because whether that sheet is the latest is judged
    // against this list.
    auto sequences = fetchCashSequences();
    co_await sequences;
    if (!self)
        co_return;
    setLoading(false);
    if (!sheet) {
        qCWarning(lcClosecash).noquote() << "Failed to fetch latest open sheet.";
        co_return;
    }
    // Replaces the choice fetchCashSequences may just have made, so the selection agrees with the
    // sheet about to be shown.
    if (sheet->sequenceId)
        setSelectedId(*sheet->sequenceId);
    auto apply = applySheet(*sheet, sheetSequenceIdIsLatest(*sheet));
    co_await apply;
}

QCoro::Task<> ClosecashController::reload()
{
    QPointer<ClosecashController> self(this);
    auto sequences = fetchCashSequences();
    co_await sequences;
    if (!self)
        co_return;
    // Taken after the list has come in, since fetching it fills an empty selection with the latest
    // sequence.
    const std::optional<QString> id =
        selectedSequenceId_.isEmpty() ? std::nullopt : std::optional<QString>(selectedSequenceId_);
    auto summary = rpcLatestOpenSheet(id);
    co_await summary;
}

QCoro::Task<> ClosecashController::fetchCashSequences()
{
    QPointer<ClosecashController> self(this);
    try {
        auto read = services_.rpcCashSequence();
        std::optional<QList<CashSequenceModel>> list = co_await read;
        // No answer keeps the list already held.
        if (!self || !list)
            co_return;
        // Highest number first, which latestSequenceId relies on. A missing number counts as 0: 7,
        // none, 9 becomes 9, 7, none. Equal numbers keep the order they came in.
        std::stable_sort(list->begin(), list->end(), [](const CashSequenceModel &a, const CashSequenceModel &b) {
            return a.sequenceNo.value_or(0) > b.sequenceNo.value_or(0);
        });
        cashSequences_ = std::move(*list);
        emit sequencesChanged();
        emit shownSequenceChanged();
        // Only an empty selection is filled, so a refresh doesn't move the user off an older
        // sequence.
        if (selectedSequenceId_.isEmpty() && !cashSequences_.isEmpty())
            setSelectedId(cashSequences_.first().id.value_or(QString()));
    } catch (const std::exception &error) {
        qCWarning(lcClosecash).noquote() << "fetchCashSequences: " + QString::fromUtf8(error.what());
    }
}

bool ClosecashController::sheetSequenceIdIsLatest(const LatestOpenSheetModel &sheet) const
{
    const QString id = sheet.sequenceId.value_or(QString());
    // Takes the sheet as an argument because it is asked before latestOpenSheet_ is set. With no
    // list to compare against, the sheet counts as the latest.
    return cashSequences_.isEmpty() || id == latestSequenceId();
}

QCoro::Task<bool> ClosecashController::rpcLatestOpenSheet(std::optional<QString> sequenceId)
{
    if (isLoading()) {
        setLoading(false);
        co_return false;
    }
    QPointer<ClosecashController> self(this);
    setLoading(true);
    auto fetch = services_.rpcLatestOpenSheet(sequenceId);
    std::optional<LatestOpenSheetModel> sheet = co_await fetch;
    if (!self)
        co_return false;
    setLoading(false);
    if (!sheet) {
        qCWarning(lcClosecash).noquote() << "Failed to fetch latest open sheet.";
        co_return false;
    }
    // Asking without an id means the open sequence, so it counts as the latest, and only then are
    // saved amounts restored.
    const bool latest = !sequenceId || sequenceId->isEmpty() || *sequenceId == latestSequenceId();
    auto apply = applySheet(*sheet, latest);
    co_await apply;
    // The controller may also have gone while the saved amounts were read.
    co_return self != nullptr;
}

// Takes the sheet by value, so the caller's copy isn't needed while this waits. The sheet has to
// be stored first, because restoring compares the saved record with its id. The rows have to be
// set before that too, as setSheet would otherwise reset what was restored.
QCoro::Task<> ClosecashController::applySheet(LatestOpenSheetModel sheet, bool restore)
{
    QPointer<ClosecashController> self(this);
    latestOpenSheet_ = std::move(sheet);
    declarations_.setSheet(*latestOpenSheet_, locale());
    emit summaryChanged();
    emit shownSequenceChanged();
    if (restore) {
        auto saved = loadSavedDeclarations();
        co_await saved;
    }
    if (self)
        qCInfo(lcClosecash).noquote() << "Latest open sheet fetched successfully.";
}

QCoro::Task<> ClosecashController::loadSavedDeclarations()
{
    // Saved amounts are kept per store, so without a store there is nothing to look up.
    if (!storeId_)
        co_return;
    QPointer<ClosecashController> self(this);
    try {
        auto read = SecureStorage::getClosecashDeclaration(*storeId_);
        const std::optional<Json> record = co_await read;
        if (!self || !record)
            co_return;
        // A record of another sequence (closed elsewhere since) stays out of this one.
        declarations_.restore(*record, sheetSequenceId());
    } catch (const std::exception &error) {
        qCWarning(lcClosecash).noquote() << "Restoring the cash declaration failed: " + QString::fromUtf8(error.what());
    }
}

QCoro::Task<> ClosecashController::setSelectedSequence(QString sequenceId)
{
    QPointer<ClosecashController> self(this);
    setSelectedId(sequenceId);
    if (sequenceId.isEmpty()) {
        declarations_.clearTexts();
        persistDeclarations();
        setFlag(isReadOnly_, false, &ClosecashController::isReadOnlyChanged);
        co_return;
    }
    auto load = rpcLatestOpenSheet(sequenceId);
    co_await load;
    if (!self)
        co_return;
    // Compares the present selection and not the argument, as another sequence may have been
    // picked during the wait.
    setFlag(isReadOnly_, selectedSequenceId_ != latestSequenceId(), &ClosecashController::isReadOnlyChanged);
}

// The task runs at once up to its first wait, so the selection is already set when the flag
// follows. For an older sequence this locks the fields before its sheet arrives;
// setSelectedSequence settles the flag again afterwards.
void ClosecashController::selectSequence(const QString &sequenceId)
{
    setSelectedSequence(sequenceId);
    setFlag(isReadOnly_, sequenceId != latestSequenceId(), &ClosecashController::isReadOnlyChanged);
}

void ClosecashController::setDeclaration(const QString &key, const QString &text)
{
    if (isReadOnly_)
        return;
    // Text that changes nothing isn't saved again.
    if (declarations_.setText(key, text))
        persistDeclarations();
}

void ClosecashController::persistDeclarations()
{
    // The store is the key of the saved record and the sheet gives its sequence id, so both are
    // needed. An older sequence is never saved, since its amounts would replace those typed for
    // the latest.
    if (!storeId_ || isReadOnly_ || !latestOpenSheet_)
        return;
    DeclarationWriter::instance().save(*storeId_, declarations_.declaration().record(sheetSequenceId()));
}

// Has the X report recorded, without printing it; true means an answer came. The busy flag goes
// off here and fetchXReport sets it again for the printing.
QCoro::Task<bool> ClosecashController::rpcXPrint()
{
    QPointer<ClosecashController> self(this);
    setFlag(isPrintingX_, true, &ClosecashController::isPrintingXChanged);
    auto record = services_.rpcXPrint(sheetSequenceId());
    const std::optional<XPrintModel> answer = co_await record;
    if (!self)
        co_return false;
    setFlag(isPrintingX_, false, &ClosecashController::isPrintingXChanged);
    co_return answer.has_value();
}

// Fetches the X or Z report and sends it to the saved printer. The result is true when the report
// was sent or no printer is set up, and empty when it failed or no report came; false is never
// given. The caller turns busy on, and this turns it off.
QCoro::Task<std::optional<bool>> ClosecashController::printFetched(QString kind, bool &busy,
                                                                  void (ClosecashController::*changed)())
{
    QPointer<ClosecashController> self(this);
    std::optional<bool> result;
    // Read before the first wait, so the report belongs to the sheet shown at the time of the
    // request even if another loads meanwhile.
    const QString sequenceId = sheetSequenceId();
    try {
        auto printerRead = SecureStorage::getPrinter();
        const std::optional<SavedPrinter> printer = co_await printerRead;
        if (!self)
            co_return std::nullopt;
        if (!printer) {
            Messenger::instance().toast(QStringLiteral("Printer not connected"), Messenger::Warning);
            // Counts as done after the warning, so a store without a printer can still finish its
            // close.
            result = true;
        } else {
            auto fetch = kind == QLatin1String("zreport") ? services_.fetchZReport(sequenceId)
                                                          : services_.fetchXReport(sequenceId);
            const std::optional<RenderPrintModel> report = co_await fetch;
            if (!self)
                co_return std::nullopt;
            if (report) {
                // Thrown to reach the handler below, which logs it and gives the empty result like
                // other failures.
                if (!report->payloadBase64 || report->payloadBase64->isEmpty())
                    throw std::runtime_error("the report came without printer bytes");
                const QByteArray bytes = QByteArray::fromBase64(report->payloadBase64->toLatin1());
                auto send = PrinterService::instance().printBytes(printer, bytes, report->preview.value_or(QString()));
                co_await send;
                result = true;
            }
        }
    } catch (const std::exception &error) {
        qCWarning(lcClosecash).noquote() << (kind == QLatin1String("zreport") ? "fetchZReport error: " : "fetchXReport error: ")
                                                + QString::fromUtf8(error.what());
        result = std::nullopt;
    }
    // The busy reference is a member of this controller, so it may be written only while the
    // controller lives.
    if (self)
        setFlag(busy, false, changed);
    co_return result;
}

QCoro::Task<std::optional<bool>> ClosecashController::fetchXReport()
{
    setFlag(isPrintingX_, true, &ClosecashController::isPrintingXChanged);
    auto print = printFetched(QStringLiteral("xreport"), isPrintingX_, &ClosecashController::isPrintingXChanged);
    co_return co_await print;
}

QCoro::Task<std::optional<bool>> ClosecashController::fetchZReport()
{
    // The isClosing_ flag isn't set here: submitCloseCash leaves it on after a successful close,
    // and printFetched turns it off when the report is finished.
    auto print = printFetched(QStringLiteral("zreport"), isClosing_, &ClosecashController::isClosingChanged);
    co_return co_await print;
}

QCoro::Task<bool> ClosecashController::submitCloseCash(QString sequenceId)
{
    QPointer<ClosecashController> self(this);
    setFlag(isClosing_, true, &ClosecashController::isClosingChanged);
    const CashDeclaration &declaration = declarations_.declaration();
    auto close = services_.rpcCashCloseV2(std::nullopt, declaration.counts(), declaration.declaredMethods(), false,
                                          QString(), sequenceId);
    const std::optional<Json> answer = co_await close;
    if (!self)
        co_return false;
    // A refused close turns the flag off and keeps the typed amounts, so the user can try again.
    if (!answer) {
        qCWarning(lcClosecash).noquote() << "Failed to close cash.";
        setFlag(isClosing_, false, &ClosecashController::isClosingChanged);
        co_return false;
    }
    // The saved amounts go only after the close was accepted; they belong to a sequence that has
    // now ended.
    if (storeId_)
        DeclarationWriter::instance().clear(*storeId_);
    qCInfo(lcClosecash).noquote() << "Cash closed successfully.";
    co_return true;
}

// Empties the screen for the next sequence. It must not run before the Z report is fetched,
// because dropping the sheet also drops the id that report is asked by.
void ClosecashController::resetAfterClose()
{
    setFlag(isReadOnly_, false, &ClosecashController::isReadOnlyChanged);
    declarations_.clearTexts();
    latestOpenSheet_.reset();
    emit summaryChanged();
    // The next sequence is the one to show: the list picks the latest again.
    setSelectedId(QString());
    if (storeId_)
        DeclarationWriter::instance().clear(*storeId_);
}

QCoro::Task<bool> ClosecashController::closeAndReport()
{
    QPointer<ClosecashController> self(this);
    auto close = submitCloseCash(sheetSequenceId());
    const bool closed = co_await close;
    if (!self || !closed)
        co_return false;
    auto z = fetchZReport();
    const std::optional<bool> printed = co_await z;
    // Tests whether there is a result at all, not its value. A missing printer gives true, so the
    // reset still follows.
    if (!self || !printed)
        co_return false;
    resetAfterClose();
    // Asked for before the list, in the same order as in load, so that a newly opened sequence is
    // in the list when it arrives. With the selection empty, fetchCashSequences then selects it.
    auto next = rpcLatestOpenSheet(std::nullopt);
    co_await next;
    if (!self)
        co_return false;
    auto sequences = fetchCashSequences();
    co_await sequences;
    co_return self != nullptr;
}

QCoro::Task<> ClosecashController::printReport()
{
    QPointer<ClosecashController> self(this);
    // An X report is recorded only for the latest sequence, and printed only if that worked. For
    // an older one the report is printed without recording another.
    if (latestSelected()) {
        auto record = rpcXPrint();
        const bool recorded = co_await record;
        if (!self || !recorded)
            co_return;
    }
    auto print = fetchXReport();
    co_await print;
}

QCoro::Task<> ClosecashController::confirmAndClose()
{
    QPointer<ClosecashController> self(this);
    // The order matters: validate comes last because it makes the messages visible, which should
    // happen only when there is a sheet and nothing is loading. An unreadable amount stops here,
    // before the question.
    if (!latestOpenSheet_ || isLoading() || !declarations_.validate())
        co_return;
    auto ask = Messenger::instance().confirm(QStringLiteral("Close Cash?"),
                                             QStringLiteral("Are you sure you want to close the cash register?"),
                                             QStringLiteral("Sure"), QStringLiteral("Cancel"));
    const bool sure = co_await ask;
    if (!self || !sure)
        co_return;
    auto close = closeAndReport();
    co_await close;
}

void ClosecashController::leave()
{
    Router::instance().back(true);
}

} // namespace orvek
