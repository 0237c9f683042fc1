#pragma once

#include "core/loading_controller.h"
#include "reports/screens/execute_report/controllers/report_preview.h"
#include "reports/models/report_template_model.h"
#include "reports/services/report_service.h"

#include <QDate>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

namespace platform { class ShareService; }

// Runs one report template over a range of days, previews the rows as pages, and
// turns them into a CSV or PDF file that is opened or shared.
class ExecuteReportController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ExecuteReportBinding")
    Q_PROPERTY(QString title READ title NOTIFY templateChanged)
    Q_PROPERTY(QString startDate READ startDateText NOTIFY startDateChanged)
    Q_PROPERTY(QString endDate READ endDateText NOTIFY endDateChanged)
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY isPrintingChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(bool isSharing READ isSharing NOTIFY isSharingChanged)
    Q_PROPERTY(bool hasRun READ hasRun NOTIFY hasRunChanged)
    Q_PROPERTY(bool runFailed READ runFailed NOTIFY runFailedChanged)
    Q_PROPERTY(bool canExecute READ canExecute NOTIFY canExecuteChanged)
    Q_PROPERTY(int recordCount READ recordCount NOTIFY recordCountChanged)
    Q_PROPERTY(QString storeName READ storeName NOTIFY storeNameChanged)
    Q_PROPERTY(double zoomFactor READ zoomFactor NOTIFY zoomFactorChanged)
    Q_PROPERTY(orvek::ReportPreview *preview READ preview CONSTANT)
    Q_PROPERTY(QString failureText READ failureText CONSTANT)
public:
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 3.0;
    static constexpr double kZoomStep = 0.1;

    struct Options
    {
        platform::ShareService *share = nullptr;   // default: the system's
        QString folder;                            // where files are written; default: userFilesFolder()
        std::function<QDateTime()> clock;          // default: the current time
    };

    explicit ExecuteReportController(ReportService service, QObject *parent = nullptr);
    ExecuteReportController(ReportService service, Options options, QObject *parent = nullptr);

    void onInit() override;

    // The template to run; onInit takes it from the route's argument.
    void setTemplate(ReportTemplateModel model);
    const std::optional<ReportTemplateModel> &reportTemplateModel() const { return template_; }
    QString title() const;

    QCoro::Task<> executeReport(QString key);
    // The rows at hand; the sales log's are read a page at a time (logPages()).
    const ReportRows &getCurrentReportData() const { return rows_; }
    int getCurrentRecordCount() const
    {
        return static_cast<int>(logPages_ ? logPages_->rowCount() : rowCountOf(rows_));
    }
    ReportPages *logPages() const { return logPages_; }
    static QStringList getColumnHeaders(const QString &key);

    std::optional<QDate> startDay() const { return startDay_; }
    std::optional<QDate> endDay() const { return endDay_; }
    void setStartDay(std::optional<QDate> day);
    void setEndDay(std::optional<QDate> day);
    // The days the start (or end) picker offers and the day it opens on.
    QVariantMap pickerBounds(bool startField) const;

    QCoro::Task<> printReport();
    QCoro::Task<> exportReport(QString format);
    QCoro::Task<> shareReport(QString format);
    QCoro::Task<std::optional<QByteArray>> generateCsv();
    QCoro::Task<std::optional<QByteArray>> generatePdfBytes();
    // The full path of the written file, or nothing when it could not be written.
    std::optional<QString> saveFile(const QByteArray &bytes, const QString &path) const;
    // "<key>_<milliseconds>.<ext>", the key kept to letters, digits, "-" and "_".
    static QString exportFileName(const QString &key, qint64 milliseconds, const QString &extension);
    // The range of the shown rows: "a to b", "From a", "Until b" or "All Dates".
    QString formatDateRange() const;

    QString startDateText() const;
    QString endDateText() const;
    bool isPrinting() const { return isPrinting_; }
    bool isExporting() const { return isExporting_; }
    bool isSharing() const { return isSharing_; }
    bool hasRun() const { return hasRun_; }
    bool runFailed() const { return runFailed_; }
    bool canExecute() const;
    int recordCount() const { return getCurrentRecordCount(); }
    QString storeName() const { return storeName_; }
    double zoomFactor() const { return zoomFactor_; }
    ReportPreview *preview() { return &preview_; }
    static QString failureText() { return reportFailureText(); }

    Q_INVOKABLE void setZoom(double factor);
    Q_INVOKABLE void zoomIn() { setZoom(zoomFactor_ + kZoomStep); }
    Q_INVOKABLE void zoomOut() { setZoom(zoomFactor_ - kZoomStep); }
    Q_INVOKABLE void resetZoom() { setZoom(1.0); }

    // The view's actions; each returns at once.
    Q_INVOKABLE void execute();
    Q_INVOKABLE void print();
    Q_INVOKABLE void exportAs(const QString &format);
    Q_INVOKABLE void shareAs(const QString &format);
    Q_INVOKABLE void setStartDate(const QString &isoDay);
    Q_INVOKABLE void setEndDate(const QString &isoDay);
    Q_INVOKABLE QVariantMap startPickerBounds() const { return pickerBounds(true); }
    Q_INVOKABLE QVariantMap endPickerBounds() const { return pickerBounds(false); }

signals:
    void templateChanged();
    void startDateChanged();
    void endDateChanged();
    void isPrintingChanged();
    void isExportingChanged();
    void isSharingChanged();
    void hasRunChanged();
    void runFailedChanged();
    void canExecuteChanged();
    void recordCountChanged();
    void storeNameChanged();
    void zoomFactorChanged();

private:
    enum class HandOff { Open, Share };
    using Flag = bool ExecuteReportController::*;
    using FlagSignal = void (ExecuteReportController::*)();

    QCoro::Task<> fetchStoreDetails();
    QCoro::Task<> runOutput(Flag flag, FlagSignal changed, QString format, HandOff handOff);
    QCoro::Task<> exportOrPrint(QString format, HandOff handOff);
    void setFlag(Flag flag, FlagSignal changed, bool value);
    void setDefaultDatesToYesterday();
    void showRows(ReportRows rows, bool failed, std::optional<SalesLogTotals> totals = std::nullopt);
    ReportTable currentTable() const;
    ReportPages *logPagesOver(std::optional<QString> from, std::optional<QString> to);
    void dropLogPages();
    QCoro::Task<> recountLog();
    // The whole log of the run's range, for the files.
    QCoro::Task<std::optional<ReportTable>> wholeLogTable();
    QCoro::Task<std::optional<QByteArray>> csvOf(ReportTable table);
    static std::optional<QString> dayParameter(const std::optional<QDate> &day);
    QDate today() const;
    QDateTime now() const;

    ReportService service_;
    platform::ShareService *share_;
    QString folder_;
    std::function<QDateTime()> clock_;
    std::optional<ReportTemplateModel> template_;
    ReportRows rows_;
    QPointer<ReportPages> logPages_;
    std::optional<QDate> startDay_;
    std::optional<QDate> endDay_;
    // The range the shown rows were run over; the files are labelled with it.
    std::optional<QDate> runStart_;
    std::optional<QDate> runEnd_;
    bool isPrinting_ = false;
    bool isExporting_ = false;
    bool isSharing_ = false;
    bool hasRun_ = false;
    bool runFailed_ = false;
    QString storeName_;
    double zoomFactor_ = 1.0;
    ReportPreview preview_;
};

} // namespace orvek
