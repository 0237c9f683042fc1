/*
 * Runs a report over a range of days, feeds the preview and writes the rows to CSV or PDF files.
 * execute() starts executeReport(), which fetches and passes the result to showRows(); printing,
 * exporting and sharing go through runOutput() to exportOrPrint(), which makes the bytes, saves
 * them and hands the file over. The sales log goes its own way: the preview reads it by pages
 * through logPages_, while its files read the whole range again. runStart_ and runEnd_ keep the
 * last run's range apart from the days being picked. Coroutines hold a QPointer to the controller
 * and check it after waiting, before they touch members again.
 */
#include "reports/screens/execute_report/controllers/execute_report_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/services/list_read.h"
#include "core/storages/secure_storage.h"
#include "core/utils/date_picker_bounds.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/text_direction.h"
#include "core/utils/user_files.h"
#include "reports/screens/execute_report/controllers/report_csv.h"
#include "reports/screens/execute_report/controllers/report_pdf.h"
#include "reports/screens/execute_report/controllers/sales_log_csv.h"
#include "platform/share/share_service.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <qcoro/qcorotimer.h>
#include <algorithm>
#include <thread>

Q_LOGGING_CATEGORY(lcExecuteReport, "orvek.reports")

namespace orvek {

namespace execute_report {

// Rows of CSV written between two visits to the event loop.
constexpr qsizetype kCsvSlice = 5000;

// Lets the window repaint and the spinner turn between slices of a long export.
QCoro::Task<> yieldToEventLoop()
{
    // Even a sleep of zero resumes from a timer, so control really goes back to the event loop
    // before the next slice.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// The heading's line saying when the report was made, in the store's time.
QString generatedText(const QDateTime &at)
{
    const StoreDateFormatter formats;
    return trParams(QStringLiteral("report_generated_at"), {{QStringLiteral("time"), formats.dateTime(at)}});
}

} // namespace execute_report

ExecuteReportController::ExecuteReportController(ReportService service, QObject *parent)
    : ExecuteReportController(std::move(service), Options(), parent)
{
}

// The share service is kept as a plain pointer and is not deleted here, so it has to outlive the
// controller. A clock passed in decides what now() and today() answer, and with them the default
// days, the picker limits and the file names.
ExecuteReportController::ExecuteReportController(ReportService service, Options options, QObject *parent)
    : LoadingController(parent),
      service_(std::move(service)),
      share_(options.share ? options.share : &platform::ShareService::current()),
      folder_(std::move(options.folder)),
      clock_(options.clock ? std::move(options.clock) : [] { return QDateTime::currentDateTime(); })
{
}

void ExecuteReportController::onInit()
{
    const QVariant argument = Router::instance().arguments();
    if (argument.canConvert<ReportTemplateModel>())
        setTemplate(argument.value<ReportTemplateModel>());
    // A QCoro task starts at once and runs on after its Task object is dropped, so onInit() does
    // not wait: the name arrives later with storeNameChanged.
    auto storeDetails = fetchStoreDetails();
    Q_UNUSED(storeDetails);
    setDefaultDatesToYesterday();
}

void ExecuteReportController::setTemplate(ReportTemplateModel model)
{
    template_ = std::move(model);
    // currentTable() pairs the template's key with rows_, so the rows are swapped for empty ones
    // of the new key to keep the two in step.
    rows_ = emptyRowsOf(template_->key.value_or(QString()));
    emit templateChanged();
    emit canExecuteChanged();
}

QString ExecuteReportController::title() const
{
    return template_ ? template_->shownName(trKey("execute_report")) : trKey("execute_report");
}

QCoro::Task<> ExecuteReportController::fetchStoreDetails()
{
    QPointer<ExecuteReportController> self(this);
    auto stored = SecureStorage::getBusinessName();
    const std::optional<QString> name = co_await stored;
    // The controller may be destroyed while storage is being read; self is null then, and writing
    // storeName_ would touch freed memory.
    if (!self)
        co_return;
    storeName_ = name.value_or(QString());
    emit storeNameChanged();
}

QDateTime ExecuteReportController::now() const
{
    return clock_();
}

QDate ExecuteReportController::today() const
{
    // The store's day, as its printouts and the backend count days: a device set
    // to another zone must not move "yesterday" or the last day a picker offers.
    return storeDayAt(now());
}

void ExecuteReportController::setDefaultDatesToYesterday()
{
    // One day already set is enough to leave both alone, so a choice made earlier is not
    // overwritten.
    if (startDay_ || endDay_)
        return;
    // A calendar day back: the day after a daylight-saving change has 23 or 25 hours.
    const QDate yesterday = today().addDays(-1);
    setStartDay(yesterday);
    setEndDay(yesterday);
}

void ExecuteReportController::setStartDay(std::optional<QDate> day)
{
    if (startDay_ == day)
        return;
    // canExecute() is taken before and after the change, so its signal goes out only when a day
    // appears or disappears, not when one day replaces another.
    const bool couldExecute = canExecute();
    startDay_ = day;
    emit startDateChanged();
    if (couldExecute != canExecute())
        emit canExecuteChanged();
}

void ExecuteReportController::setEndDay(std::optional<QDate> day)
{
    if (endDay_ == day)
        return;
    const bool couldExecute = canExecute();
    endDay_ = day;
    emit endDateChanged();
    if (couldExecute != canExecute())
        emit canExecuteChanged();
}

void ExecuteReportController::setStartDate(const QString &isoDay)
{
    // A text that yields no day leaves the current one in place, so the view cannot clear the
    // start day this way.
    if (const auto day = dayOfIso(isoDay))
        setStartDay(day);
}

void ExecuteReportController::setEndDate(const QString &isoDay)
{
    if (const auto day = dayOfIso(isoDay))
        setEndDay(day);
}

QString ExecuteReportController::startDateText() const
{
    return isoDay(startDay_);
}

QString ExecuteReportController::endDateText() const
{
    return isoDay(endDay_);
}

QVariantMap ExecuteReportController::pickerBounds(bool startField) const
{
    // A report covers days that happened: neither picker offers one after today.
    const QDate lastDay = today();
    // The upper limit passed for the start picker is the end day or today, whichever is earlier:
    // with today the 20th, an end day on the 15th gives the 15th, and one on the 25th gives the
    // 20th. The end picker takes the start day as its lower limit and runs to today.
    const auto bounds = startField ? datePickerBounds(startDay_, std::nullopt, std::min(endDay_.value_or(lastDay), lastDay), lastDay)
                                   : datePickerBounds(endDay_, startDay_, lastDay, lastDay);
    return bounds.toVariant();
}

bool ExecuteReportController::canExecute() const
{
    // The answer also depends on isLoading(), so code that calls setLoading() has to announce
    // canExecuteChanged as well, as executeReport() does at both ends of a run.
    return startDay_ && endDay_ && template_ && template_->key && !isLoading();
}

QStringList ExecuteReportController::getColumnHeaders(const QString &key)
{
    return ReportColumns::headers(key);
}

void ExecuteReportController::execute()
{
    if (!canExecute())
        return;
    // The key goes in by value, so setting another template during the run does not change which
    // report is fetched.
    auto run = executeReport(*template_->key);
    Q_UNUSED(run);
}

QCoro::Task<> ExecuteReportController::executeReport(QString key)
{
    QPointer<ExecuteReportController> self(this);
    // execute() gets here only when canExecute() holds, but executeReport() can also be called
    // directly; the signal is sent only if loading really turns true into false.
    const bool couldExecute = canExecute();
    setLoading(true);
    if (couldExecute)
        emit canExecuteChanged();
    // The pages go first because recordCount() counts them instead of rows_ while they are set;
    // showRows() can then compare the old and new rows alone.
    dropLogPages();
    showRows(emptyRowsOf(key), false);
    // From here on the run has its own range. Headings, recounts and the log's files use these two
    // days, so moving the pickers afterwards does not relabel or alter what is shown.
    runStart_ = startDay_;
    runEnd_ = endDay_;

    const std::optional<QString> from = dayParameter(startDay_);
    const std::optional<QString> to = dayParameter(endDay_);
    ReportFetch result;
    ReportPages *pages = nullptr;
    std::optional<SalesLogTotals> totals;
    if (reportKindOf(key) == ReportKind::SalesLog) {
        // The log of a busy year is a hundred thousand bills: its first page and the
        // range's totals come now, the other pages as the sheets showing them are drawn.
        pages = logPagesOver(from, to);
        // Both reads are started before either is awaited, so they overlap instead of running one
        // after the other. The totals are awaited even if the first page failed.
        auto totalsRead = service_.getSalesLogTotals(from, to);
        auto firstPage = pages->start();
        const bool started = co_await firstPage;
        totals = co_await totalsRead;
        // pages is a child of the controller and is destroyed with it, so the pointer may be used
        // only once self is known to be alive.
        if (!self)
            co_return;
        result.rows = emptyRowsOf(key);
        // Pages without totals, or totals without pages, cannot make a complete preview: if either
        // is missing the pages are discarded and the whole run counts as failed.
        if (!started || !totals) {
            pages->deleteLater();
            pages = nullptr;
            result.failed = true;
        }
    } else {
        auto fetch = service_.getReportsFromView(from, to, key);
        result = co_await fetch;
        if (!self)
            co_return;
    }
    // Rows of another kind than the key's must not reach currentTable(), which would lay them out
    // under the wrong columns; empty rows of the key take their place.
    if (!rowsMatchKey(result.rows, key)) {
        qCWarning(lcExecuteReport).noquote() << QStringLiteral("Unknown report key: ") + key;
        result.rows = emptyRowsOf(key);
    }
    qCInfo(lcExecuteReport).noquote() << QStringLiteral("executeReport: fetched %1 records for %2")
                                             .arg(pages ? pages->rowCount() : rowCountOf(result.rows))
                                             .arg(key);
    setLoading(false);
    // hasRun_ and logPages_ must be set before showRows(): it clears the preview while hasRun_ is
    // false, and it chooses the paged preview by logPages_.
    hasRun_ = true;
    logPages_ = pages;
    showRows(std::move(result.rows), result.failed, totals);
    // logPages_ was already set when showRows() took its first count, so it saw no difference for
    // the log; the new count has to be announced here.
    if (pages)
        emit recordCountChanged();
    emit hasRunChanged();
    emit canExecuteChanged();
}

ReportTable ExecuteReportController::currentTable() const
{
    return ReportTable(template_ ? template_->key.value_or(QString()) : QString(), rows_,
                       std::make_shared<const StoreDateFormatter>());
}

std::optional<QString> ExecuteReportController::dayParameter(const std::optional<QDate> &day)
{
    return day ? std::optional<QString>(isoDay(day)) : std::nullopt;
}

ReportPages *ExecuteReportController::logPagesOver(std::optional<QString> from, std::optional<QString> to)
{
    // The lambda holds its own copies of the service and the days, so a page read much later still
    // asks for this run's range and does not reach back into the controller.
    const ReportService service = service_;
    auto *pages = new ReportPages(
        QStringLiteral("sales_log"),
        [service, from, to](qint64 offset, qint64 limit) { return service.getSalesLogPage(from, to, offset, limit); },
        std::make_shared<const StoreDateFormatter>(), ReportPages::kPageRows, this);
    // Another terminal sold or deleted a bill of the range: the count and the totals
    // are read again, so that what the sheets say adds up.
    connect(pages, &ReportPages::countChanged, this, [this, pages] {
        // Pages of a run that is still starting are not logPages_ yet, and those of a replaced run
        // no longer are; neither may refresh the totals on show.
        if (pages != logPages_)
            return;
        emit recordCountChanged();
        auto recount = recountLog();
        Q_UNUSED(recount);
    });
    return pages;
}

void ExecuteReportController::dropLogPages()
{
    if (!logPages_)
        return;
    // deleteLater() keeps the object alive until control is back in the event loop; by then
    // executeReport() has given the preview other content through showRows().
    logPages_->deleteLater();
    logPages_ = nullptr;
    emit recordCountChanged();
}

QCoro::Task<> ExecuteReportController::recountLog()
{
    QPointer<ExecuteReportController> self(this);
    const QPointer<ReportPages> pages = logPages_;
    auto read = service_.getSalesLogTotals(dayParameter(runStart_), dayParameter(runEnd_));
    const std::optional<SalesLogTotals> totals = co_await read;
    // A new run may have replaced the pages during the read, and these totals would then belong to
    // another range, so they are dropped. After a failed read the previous sums stay.
    if (!self || !totals || !pages || pages != logPages_)
        co_return;
    preview_.setSums(ReportSums{totals->total, totals->tax});
}

void ExecuteReportController::showRows(ReportRows rows, bool failed, std::optional<SalesLogTotals> totals)
{
    // The count is taken before rows_ is replaced, so that only a real difference is announced. A
    // rerun of a 12-row report announces two: 12 to 0 when it starts and 0 to 12 when it ends.
    const int before = recordCount();
    rows_ = std::move(rows);
    if (runFailed_ != failed) {
        runFailed_ = failed;
        emit runFailedChanged();
    }
    if (before != recordCount())
        emit recordCountChanged();
    if (failed || !hasRun_) {
        preview_.clear();
        return;
    }
    ReportPageHeading heading{template_ ? template_->shownName(QString()) : QString(), storeName_, formatDateRange(),
                              execute_report::generatedText(now()), screensReadRightToLeft()};
    // For the log rows_ is empty, so its sheets have to come from the pages; currentTable() would
    // show no bills.
    if (logPages_ && totals)
        preview_.showPages(logPages_, ReportSums{totals->total, totals->tax}, std::move(heading));
    else
        preview_.show(currentTable(), std::move(heading));
}

QString ExecuteReportController::formatDateRange() const
{
    const StoreDateFormatter formats;
    // A day can be missing when executeReport() is called directly, since only execute() insists
    // on both; hence the open-ended texts below.
    if (runStart_ && runEnd_)
        return trParams(QStringLiteral("report_dates_from_to"), {{QStringLiteral("from"), formats.day(*runStart_)},
                                                                  {QStringLiteral("to"), formats.day(*runEnd_)}});
    if (runStart_)
        return trParams(QStringLiteral("report_dates_from"), {{QStringLiteral("date"), formats.day(*runStart_)}});
    if (runEnd_)
        return trParams(QStringLiteral("report_dates_until"), {{QStringLiteral("date"), formats.day(*runEnd_)}});
    return trKey(QStringLiteral("report_all_dates"));
}

void ExecuteReportController::setZoom(double factor)
{
    const double clamped = std::clamp(factor, kMinZoom, kMaxZoom);
    // Steps of 0.1 add up to binary fractions; the factor stays on the hundredths.
    const double rounded = std::round(clamped * 100.0) / 100.0;
    // A step beyond a limit ends here: zooming in at 3.0 asks for 3.1, is clamped to 3.0 and sends
    // no signal. Both numbers are at least 0.5, so the relative comparison is never made against
    // zero.
    if (qFuzzyCompare(rounded, zoomFactor_))
        return;
    zoomFactor_ = rounded;
    emit zoomFactorChanged();
}

void ExecuteReportController::print()
{
    auto run = printReport();
    Q_UNUSED(run);
}

void ExecuteReportController::exportAs(const QString &format)
{
    auto run = exportReport(format);
    Q_UNUSED(run);
}

void ExecuteReportController::shareAs(const QString &format)
{
    auto run = shareReport(format);
    Q_UNUSED(run);
}

// Printing makes a PDF and opens it; it differs from exporting as PDF only in the busy flag it
// holds, so the two can run side by side.
QCoro::Task<> ExecuteReportController::printReport()
{
    auto run = runOutput(&ExecuteReportController::isPrinting_, &ExecuteReportController::isPrintingChanged,
                         QStringLiteral("pdf"), HandOff::Open);
    co_await run;
}

QCoro::Task<> ExecuteReportController::exportReport(QString format)
{
    auto run = runOutput(&ExecuteReportController::isExporting_, &ExecuteReportController::isExportingChanged,
                         std::move(format), HandOff::Open);
    co_await run;
}

QCoro::Task<> ExecuteReportController::shareReport(QString format)
{
    auto run = runOutput(&ExecuteReportController::isSharing_, &ExecuteReportController::isSharingChanged,
                         std::move(format), HandOff::Share);
    co_await run;
}

// The flag and its signal come as pointers to members, which lets one body serve printing,
// exporting and sharing.
void ExecuteReportController::setFlag(Flag flag, FlagSignal changed, bool value)
{
    if (this->*flag == value)
        return;
    this->*flag = value;
    emit(this->*changed)();
}

// One output of each kind at a time: a tap while its button is busy is ignored.
// Only the operation's own flag is cleared when it ends, so another output still
// running keeps its spinner.
QCoro::Task<> ExecuteReportController::runOutput(Flag flag, FlagSignal changed, QString format, HandOff handOff)
{
    if (this->*flag)
        co_return;
    QPointer<ExecuteReportController> self(this);
    // Raised before anything is awaited, so a second tap handled in the meantime already finds it
    // set.
    setFlag(flag, changed, true);
    auto output = exportOrPrint(std::move(format), handOff);
    // exportOrPrint() turns a std::exception into a toast instead of passing it on, so the flag is
    // lowered after such a failure too.
    co_await output;
    if (self)
        setFlag(flag, changed, false);
}

QCoro::Task<> ExecuteReportController::exportOrPrint(QString format, HandOff handOff)
{
    QPointer<ExecuteReportController> self(this);
    try {
        // Case does not matter, so "PDF" and "pdf" are the same; the lowered form also becomes the
        // file's extension.
        const QString kind = format.toLower();
        if (kind != QLatin1String("pdf") && kind != QLatin1String("csv"))
            co_return;
        auto made = kind == QLatin1String("pdf") ? generatePdfBytes() : generateCsv();
        const std::optional<QByteArray> bytes = co_await made;
        if (!self || !bytes)
            co_return;
        const QString key = template_ ? template_->key.value_or(QString()) : QString();
        // The member is told where the file went, or why there is none: a file left
        // where nobody looks is as good as lost.
        const QString folder = folder_.isEmpty() ? userFilesFolder() : folder_;
        if (folder.isEmpty()) {
            Messenger::instance().toast(trKey("report_save_no_folder"), Messenger::Error);
            co_return;
        }
        // The time in milliseconds keeps repeated exports of one report apart, so an earlier file
        // is not replaced unless both fall in the same millisecond.
        const auto path = saveFile(*bytes, QDir(folder).filePath(exportFileName(key, now().toMSecsSinceEpoch(), kind)));
        if (!path) {
            Messenger::instance().toast(
                trParams(QStringLiteral("report_save_failed_in"), {{QStringLiteral("folder"), QDir::toNativeSeparators(folder)}}),
                Messenger::Error);
            co_return;
        }
        const auto outcome = handOff == HandOff::Share
                                 ? share_->shareFile(*path, {trKey("report"), trKey("report"), trKey("report")})
                                 : share_->openFile(*path);
        // The file is already on disk at this point, so a failed hand-over is shown as a warning
        // that still carries the path, not as an error.
        if (!outcome.handedOver)
            qCWarning(lcExecuteReport).noquote() << QStringLiteral("Error exporting/printing report: ") + outcome.reason;
        Messenger::instance().toast(savedFileMessage(QStringLiteral("report_saved_as"), *path, outcome),
                                    outcome.handedOver ? Messenger::Success : Messenger::Warning);
    } catch (const std::exception &error) {
        qCWarning(lcExecuteReport).noquote() << QStringLiteral("Error exporting/printing report: ")
                                                    + QString::fromUtf8(error.what());
        Messenger::instance().toast(
            trParams(QStringLiteral("report_save_failed"), {{QStringLiteral("reason"), QString::fromUtf8(error.what())}}),
            Messenger::Error);
    }
}

QCoro::Task<std::optional<QByteArray>> ExecuteReportController::csvOf(ReportTable table)
{
    QPointer<ExecuteReportController> self(this);
    ReportCsvWriter writer(std::move(table));
    // writeSome() returns false while rows remain: 12,000 rows go out in slices of 5,000, 5,000
    // and 2,000. The writer lives in the coroutine's frame and keeps its place across the pauses,
    // but the controller may go away during one, hence the check after each.
    while (!writer.writeSome(execute_report::kCsvSlice)) {
        auto pause = execute_report::yieldToEventLoop();
        co_await pause;
        if (!self)
            co_return std::nullopt;
    }
    co_return writer.text();
}

QCoro::Task<std::optional<QByteArray>> ExecuteReportController::generateCsv()
{
    // recordCount() covers both the log's pages and ordinary rows, so an empty range ends here
    // before anything is read or written.
    if (recordCount() == 0)
        co_return std::nullopt;
    if (!logPages_) {
        auto written = csvOf(currentTable());
        co_return co_await written;
    }
    // The whole log in one answer, so that the file holds every bill of one
    // reading of the range, written from the answer's text on every core.
    QPointer<ExecuteReportController> self(this);
    auto read = service_.getSalesLogText(dayParameter(runStart_), dayParameter(runEnd_));
    const std::optional<QByteArray> text = co_await read;
    if (!self || !text)
        co_return std::nullopt;
    std::vector<std::shared_ptr<const StoreDateFormatter>> formats;
    // hardware_concurrency() may answer 0 when the number is unknown. The clamp turns that into
    // one formatter, keeps 4 as 4 and cuts 16 to 8.
    for (unsigned i = 0, writers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u); i < writers; ++i)
        formats.push_back(std::make_shared<const StoreDateFormatter>());
    auto csv = std::make_shared<std::optional<QByteArray>>();
    // The lambda owns a copy of the text and a share of the result and never touches the
    // controller, so the work may finish after the controller is gone. Copying a QByteArray shares
    // its bytes, so the log's text is not duplicated, and the view into body stays valid while the
    // lambda lives.
    auto written = runOffWindowThread([body = *text, formats, csv] {
        *csv = salesLogCsv(std::string_view(body.constData(), std::size_t(body.size())), formats);
    });
    co_await written;
    if (!self)
        co_return std::nullopt;
    if (*csv) {
        std::optional<QByteArray> done = std::move(*csv);
        co_return done;
    }
    // Not plainly the log's rows: read as every report is, which says what is wrong.
    const ReportFetch rows = ReportService::parseResponseByType(
        QStringLiteral("sales_log"), Json::parse(text->constBegin(), text->constEnd(), nullptr, false));
    if (rows.failed)
        co_return std::nullopt;
    auto fallback = csvOf(ReportTable(QStringLiteral("sales_log"), rows.rows,
                                      std::make_shared<const StoreDateFormatter>()));
    co_return co_await fallback;
}

// Serves the PDF, whose writer needs a table of rows; the CSV works straight from the answer's
// text and builds rows only as a fallback.
QCoro::Task<std::optional<ReportTable>> ExecuteReportController::wholeLogTable()
{
    QPointer<ExecuteReportController> self(this);
    auto read = service_.getSalesLogText(dayParameter(runStart_), dayParameter(runEnd_));
    const std::optional<QByteArray> text = co_await read;
    if (!self || !text)
        co_return std::nullopt;
    auto answer = std::make_shared<Json>();
    // Only the parsing of the text is moved off the window's thread; the rows are built after the
    // wait. With exceptions switched off, malformed text yields a discarded value instead of a
    // throw, and the failed check below decides whether a table is made.
    auto parsed = runOffWindowThread([body = *text, answer] {
        *answer = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    });
    co_await parsed;
    if (!self)
        co_return std::nullopt;
    const ReportFetch rows = ReportService::parseResponseByType(QStringLiteral("sales_log"), *answer);
    if (rows.failed)
        co_return std::nullopt;
    co_return ReportTable(QStringLiteral("sales_log"), rows.rows, std::make_shared<const StoreDateFormatter>());
}

QCoro::Task<std::optional<QByteArray>> ExecuteReportController::generatePdfBytes()
{
    if (recordCount() == 0)
        co_return std::nullopt;
    QPointer<ExecuteReportController> self(this);
    std::optional<ReportTable> table;
    if (logPages_) {
        auto whole = wholeLogTable();
        table = co_await whole;
        if (!self || !table)
            co_return std::nullopt;
    } else {
        table = currentTable();
    }
    // The heading is put together after the wait for the log, and its range comes from the run, so
    // it names the days the rows were read for.
    ReportPdfWriter writer(*table,
                           ReportPdfHeading{template_ ? template_->shownName(trKey("report")) : trKey("report"),
                                            storeName_, formatDateRange(), execute_report::generatedText(now()),
                                            screensReadRightToLeft()});
    // step() returns false while there is more to draw. The pauses work as in csvOf(): the window
    // stays responsive, and the controller has to be checked after each.
    while (!writer.step()) {
        auto pause = execute_report::yieldToEventLoop();
        co_await pause;
        if (!self)
            co_return std::nullopt;
    }
    co_return writer.bytes();
}

std::optional<QString> ExecuteReportController::saveFile(const QByteArray &bytes, const QString &path) const
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that takes the final name only in commit(). A failed or
    // short write therefore leaves no half-written file under that name, and a file already there
    // stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcExecuteReport).noquote() << QStringLiteral("saveFile error: ") + file.errorString();
        return std::nullopt;
    }
    return QDir::toNativeSeparators(path);
}

QString ExecuteReportController::exportFileName(const QString &key, qint64 milliseconds, const QString &extension)
{
    // The key comes from the backend: nothing in it may lead out of the folder.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString safe = key;
    safe.remove(unsafe);
    // "../sales log" is cut down to "saleslog" and becomes "saleslog_1700000000000.csv"; a key
    // such as ".." loses everything, and without this fallback the name would start with the
    // underscore.
    if (safe.isEmpty())
        safe = QStringLiteral("report");
    return safe + u'_' + QString::number(milliseconds) + u'.' + extension;
}

} // namespace orvek
