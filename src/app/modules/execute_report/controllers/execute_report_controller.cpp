/*
 * Runs one report template over a range of days, shows the rows in a paged preview and writes them
 * to a file as PDF or CSV. Two days and a template with a key make a run possible; executeReport()
 * fetches the rows and showRows() passes them to the preview. Printing, exporting and sharing all
 * go through runOutput() and exportOrPrint(), which build the bytes, save them and hand the file
 * over. The work runs in coroutines on the event loop, so each one checks that the controller
 * still exists after an await before touching its members.
 */
#include "modules/execute_report/controllers/execute_report_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "helpers/storages/secure_storage.h"
#include "helpers/utils/date_picker_bounds.h"
#include "helpers/utils/date_time_utils.h"
#include "helpers/utils/user_files.h"
#include "modules/execute_report/controllers/report_csv.h"
#include "modules/execute_report/controllers/report_pdf.h"
#include "platform/backend_client/backend_client.h"
#include "platform/share/share_service.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <qcoro/qcorotimer.h>

Q_LOGGING_CATEGORY(lcExecuteReport, "orvek.reports")

namespace orvek {

namespace execute_report {

// Rows of CSV written between two visits to the event loop.
constexpr qsizetype kCsvSlice = 5000;

// Lets the window repaint and the spinner turn between slices of a long export.
QCoro::Task<> yieldToEventLoop()
{
    // Even a zero timer completes through the event loop, so pending events get their turn before
    // the coroutine resumes.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace execute_report

ExecuteReportController::ExecuteReportController(QObject *parent) : ExecuteReportController(Options(), parent) {}

// An option left unset falls back to the live service, share service or system clock. An empty
// folder is kept as it is and replaced by the user's files folder when a file is saved.
ExecuteReportController::ExecuteReportController(Options options, QObject *parent)
    : Controller(parent),
      service_(options.service ? *options.service : ReportService(BackendClient::instance())),
      share_(options.share ? options.share : &platform::ShareService::current()),
      folder_(std::move(options.folder)),
      clock_(options.clock ? std::move(options.clock) : [] { return QDateTime::currentDateTime(); })
{
}

// The store name is fetched without waiting, so the dates are set while the name may still be
// unknown. An argument of another type leaves the controller without a template, and canExecute()
// then stays false.
void ExecuteReportController::onInit()
{
    const QVariant argument = Router::instance().arguments();
    if (argument.canConvert<ReportTemplateModel>())
        setTemplate(argument.value<ReportTemplateModel>());
    auto storeDetails = fetchStoreDetails();
    Q_UNUSED(storeDetails);
    setDefaultDatesToYesterday();
}

// Rows of the former template are dropped at once, because rows_ has to be of the kind that
// belongs to the current key. A template without a key gets the empty rows of an empty key and
// cannot be run.
void ExecuteReportController::setTemplate(ReportTemplateModel model)
{
    template_ = std::move(model);
    rows_ = emptyRowsOf(template_->key.value_or(QString()));
    emit templateChanged();
    emit canExecuteChanged();
}

QString ExecuteReportController::title() const
{
    return template_ && template_->name ? *template_->name : QStringLiteral("Execute Report");
}

QCoro::Task<> ExecuteReportController::fetchStoreDetails()
{
    QPointer<ExecuteReportController> self(this);
    auto stored = SecureStorage::getBusinessName();
    const std::optional<QString> name = co_await stored;
    if (!self)
        co_return;
    storeName_ = name.value_or(QString());
    emit storeNameChanged();
}

QDateTime ExecuteReportController::now() const
{
    return clock_();
}

// Converted to local time before the date is taken, so a clock that answers in UTC still gives the
// member's own calendar day.
QDate ExecuteReportController::today() const
{
    return now().toLocalTime().date();
}

// One day already set is enough to leave both alone, so a choice is not overwritten. On 1 March
// 2024 both fields become 29 February, which makes a report of a single day.
void ExecuteReportController::setDefaultDatesToYesterday()
{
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
    // Read before the day changes, so that canExecuteChanged is emitted just when the answer
    // flips: setting the last missing day announces it, moving from one day to another does not.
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

// Text that gives no day is ignored and the former day stays, so a field cannot be emptied through
// this setter.
void ExecuteReportController::setStartDate(const QString &isoDay)
{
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

// Each field's picker receives the other field's day, in a different argument position, so the two
// limit each other and the range keeps its order.
QVariantMap ExecuteReportController::pickerBounds(bool startField) const
{
    const auto bounds = startField ? datePickerBounds(startDay_, std::nullopt, endDay_, today())
                                   : datePickerBounds(endDay_, startDay_, std::nullopt, today());
    return bounds.toVariant();
}

// The loading flag is part of the condition, so a second run cannot be started through execute()
// while one is waiting for its rows.
bool ExecuteReportController::canExecute() const
{
    return startDay_ && endDay_ && template_ && template_->key && !isLoading_;
}

QStringList ExecuteReportController::getColumnHeaders(const QString &key)
{
    return ReportColumns::headers(key);
}

void ExecuteReportController::execute()
{
    if (!canExecute())
        return;
    // Dropping the task does not stop it: the coroutine has already started and runs on by itself.
    // The key is passed by value, so it stays valid if the template is replaced during the fetch.
    auto run = executeReport(*template_->key);
    Q_UNUSED(run);
}

QCoro::Task<> ExecuteReportController::executeReport(QString key)
{
    QPointer<ExecuteReportController> self(this);
    // Has to be read before isLoading_ is set, since that flag alone turns canExecute() false and
    // the change would go unnoticed.
    const bool couldExecute = canExecute();
    isLoading_ = true;
    emit isLoadingChanged();
    if (couldExecute)
        emit canExecuteChanged();
    // The former result disappears before the fetch starts, so old rows are not taken for those of
    // the new range.
    showRows(emptyRowsOf(key), false);
    // The range is frozen for this run. The date fields can still be changed afterwards, and the
    // headings must go on naming the days that were fetched.
    runStart_ = startDay_;
    runEnd_ = endDay_;

    const std::optional<QString> from = startDay_ ? std::optional<QString>(isoDay(startDay_)) : std::nullopt;
    const std::optional<QString> to = endDay_ ? std::optional<QString>(isoDay(endDay_)) : std::nullopt;
    auto fetch = service_.getReportsFromView(from, to, key);
    ReportFetch result = co_await fetch;
    if (!self)
        co_return;
    // Later code reads the rows as the kind that belongs to the key. A result of another kind is
    // replaced by that key's empty rows, and the run then ends with no records.
    if (!rowsMatchKey(result.rows, key)) {
        qCWarning(lcExecuteReport).noquote() << QStringLiteral("Unknown report key: ") + key;
        result.rows = emptyRowsOf(key);
    }
    qCInfo(lcExecuteReport).noquote() << QStringLiteral("executeReport: fetched %1 records for %2")
                                             .arg(rowCountOf(result.rows))
                                             .arg(key);
    // Both flags are set before showRows(), which leaves the preview blank until hasRun_ is true.
    // Their signals follow it, so listeners to those signals find the new rows in place.
    isLoading_ = false;
    hasRun_ = true;
    showRows(std::move(result.rows), result.failed);
    emit isLoadingChanged();
    emit hasRunChanged();
    emit canExecuteChanged();
}

ReportTable ExecuteReportController::currentTable() const
{
    return ReportTable(template_ ? template_->key.value_or(QString()) : QString(), rows_,
                       std::make_shared<const StoreDateFormatter>());
}

void ExecuteReportController::showRows(ReportRows rows, bool failed)
{
    // Counted before the rows are replaced, since the old number is gone afterwards; the signal is
    // emitted just when the count differs.
    const int before = recordCount();
    rows_ = std::move(rows);
    if (runFailed_ != failed) {
        runFailed_ = failed;
        emit runFailedChanged();
    }
    if (before != recordCount())
        emit recordCountChanged();
    // A failed run, or none yet, leaves the preview with no page at all. A finished run without
    // records still gets a table, and so one page with headings and no rows.
    if (failed || !hasRun_) {
        preview_.clear();
        return;
    }
    const StoreDateFormatter formats;
    preview_.show(currentTable(), ReportPageHeading{template_ ? template_->name.value_or(QString()) : QString(),
                                                   storeName_, formatDateRange(),
                                                   QStringLiteral("Generated: ") + formats.dateTime(now())});
}

// Uses the days of the last run, not those in the date fields. Two days give "A to B", a single
// one "From A" or "Until B", and none "All Dates".
QString ExecuteReportController::formatDateRange() const
{
    const StoreDateFormatter formats;
    if (runStart_ && runEnd_)
        return formats.day(*runStart_) + QStringLiteral(" to ") + formats.day(*runEnd_);
    if (runStart_)
        return QStringLiteral("From ") + formats.day(*runStart_);
    if (runEnd_)
        return QStringLiteral("Until ") + formats.day(*runEnd_);
    return QStringLiteral("All Dates");
}

void ExecuteReportController::setZoom(double factor)
{
    // Limiting comes before the comparison, so another step beyond either end gives the factor
    // already in use and emits nothing.
    const double clamped = std::clamp(factor, kMinZoom, kMaxZoom);
    // Steps of 0.1 add up to binary fractions; the factor stays on the hundredths.
    const double rounded = std::round(clamped * 100.0) / 100.0;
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

// Printing saves a PDF and opens it, just as a PDF export does. The separate flag lets a print and
// an export run side by side.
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

// The flag and its signal come in as member pointers, so one function serves printing, exporting
// and sharing. The caller has to pass a pair that belongs together.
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
    // Set before the first suspension, so a second tap handled while the output is being made
    // already finds the flag up.
    setFlag(flag, changed, true);
    // exportOrPrint() turns standard exceptions into a toast instead of letting them out, which is
    // why the flag below is lowered after a failure too.
    auto output = exportOrPrint(std::move(format), handOff);
    co_await output;
    if (self)
        setFlag(flag, changed, false);
}

// Makes the bytes, saves them, then opens or shares the saved file. An unknown format, or a report
// without records, ends quietly; a failure to save is told in an error toast.
QCoro::Task<> ExecuteReportController::exportOrPrint(QString format, HandOff handOff)
{
    QPointer<ExecuteReportController> self(this);
    try {
        // Compared in lower case, so "PDF" and "pdf" are the same format; the lowered text also
        // becomes the file's extension.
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
            Messenger::instance().toast(QStringLiteral("Could not save the report: there is no documents or downloads folder"),
                                        Messenger::Error);
            co_return;
        }
        const auto path = saveFile(*bytes, QDir(folder).filePath(exportFileName(key, now().toMSecsSinceEpoch(), kind)));
        if (!path) {
            Messenger::instance().toast(QStringLiteral("Could not save the report in ") + QDir::toNativeSeparators(folder),
                                        Messenger::Error);
            co_return;
        }
        // The file is on disk by now, and both ways of handing it over need its path. If this step
        // fails the file stays, so the member gets a warning with the path and the reason, not an
        // error.
        const auto outcome = handOff == HandOff::Share
                                 ? share_->shareFile(*path, {QStringLiteral("Report"), QStringLiteral("Report"),
                                                             QStringLiteral("Report")})
                                 : share_->openFile(*path);
        if (!outcome.handedOver)
            qCWarning(lcExecuteReport).noquote() << QStringLiteral("Error exporting/printing report: ") + outcome.reason;
        Messenger::instance().toast(savedFileMessage(QStringLiteral("Report"), *path, outcome.handedOver ? QString() : outcome.reason),
                                    outcome.handedOver ? Messenger::Success : Messenger::Warning);
    } catch (const std::exception &error) {
        qCWarning(lcExecuteReport).noquote() << QStringLiteral("Error exporting/printing report: ")
                                                    + QString::fromUtf8(error.what());
        Messenger::instance().toast(QStringLiteral("Could not save the report: ") + QString::fromUtf8(error.what()),
                                    Messenger::Error);
    }
}

// The writer lives in the coroutine's frame and keeps its place between slices. With 12000 rows it
// writes 5000, 5000 and 2000; the third call also adds any totals, so there are two pauses. No
// records means no file.
QCoro::Task<std::optional<QByteArray>> ExecuteReportController::generateCsv()
{
    if (recordCount() == 0)
        co_return std::nullopt;
    QPointer<ExecuteReportController> self(this);
    ReportCsvWriter writer(currentTable());
    while (!writer.writeSome(execute_report::kCsvSlice)) {
        auto pause = execute_report::yieldToEventLoop();
        co_await pause;
        if (!self)
            co_return std::nullopt;
    }
    co_return writer.text();
}

// Works like generateCsv(), but the writer sets the pace: each step() does one portion of the
// document, and the event loop gets a turn until it answers true.
QCoro::Task<std::optional<QByteArray>> ExecuteReportController::generatePdfBytes()
{
    if (recordCount() == 0)
        co_return std::nullopt;
    QPointer<ExecuteReportController> self(this);
    const StoreDateFormatter formats;
    ReportPdfWriter writer(currentTable(),
                           ReportPdfHeading{template_ && template_->name ? *template_->name : QStringLiteral("Report"),
                                            storeName_, formatDateRange(),
                                            QStringLiteral("Generated: ") + formats.dateTime(now())});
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
    // The order matters: open, write everything, then commit. QSaveFile writes to a temporary file
    // and puts it in place on commit, so a failure at any of these steps leaves no half-written
    // report under the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcExecuteReport).noquote() << QStringLiteral("saveFile error: ") + file.errorString();
        return std::nullopt;
    }
    return QDir::toNativeSeparators(path);
}

// The time in milliseconds keeps exports made at different moments apart. The key "sales/../x" at
// 1700000000000 as "csv" gives "salesx_1700000000000.csv"; a key with nothing left after the
// removal becomes "report".
QString ExecuteReportController::exportFileName(const QString &key, qint64 milliseconds, const QString &extension)
{
    // The key comes from the backend: nothing in it may lead out of the folder.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString safe = key;
    safe.remove(unsafe);
    if (safe.isEmpty())
        safe = QStringLiteral("report");
    return safe + u'_' + QString::number(milliseconds) + u'.' + extension;
}

} // namespace orvek
