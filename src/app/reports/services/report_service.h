#pragma once

#include "reports/models/report_rows.h"
#include "reports/models/report_template_model.h"
#include "money/money.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// What the report screens say when a report could not be run.
inline QString reportFailureText()
{
    return QStringLiteral("The report could not be run. Try again.");
}

// One report's answer: the rows, typed by the key's record, or a failure. A
// failed run and a run without sales are told apart.
struct ReportFetch
{
    ReportRows rows;
    bool failed = false;
};

// What the whole sales log of a range adds up to.
struct SalesLogTotals
{
    qint64 bills = 0;
    Money tax;
    Money total;
};

// The report templates and the rows of one report over a date range. Holds
// nothing but the client; no operation raises: failures are logged, reported
// (ExceptionReporter) and answered as failures. An authorisation refusal renews
// the session and repeats the call once.
class ReportService
{
public:
    explicit ReportService(BackendClient &client) : client_(&client) {}

    // Every template, by name; nothing when the read failed.
    QCoro::Task<std::optional<QList<ReportTemplateModel>>> getReportTemplates() const;
    // The key's rows for the days dateFrom to dateTo ("yyyy-MM-dd"; absent: no bound).
    // An unknown key is asked all the same and gives the untyped empty list.
    QCoro::Task<ReportFetch> getReportsFromView(std::optional<QString> dateFrom, std::optional<QString> dateTo,
                                                QString key) const;

    // The sales log is read a page at a time: `limit` rows from `offset`, with how
    // many the range holds; its totals are asked apart, for the whole range; the
    // files read it whole, as the backend's text. Nothing when the read failed.
    QCoro::Task<std::optional<ReportPage>> getSalesLogPage(std::optional<QString> dateFrom,
                                                           std::optional<QString> dateTo, qint64 offset,
                                                           qint64 limit) const;
    QCoro::Task<std::optional<SalesLogTotals>> getSalesLogTotals(std::optional<QString> dateFrom,
                                                                 std::optional<QString> dateTo) const;
    QCoro::Task<std::optional<QByteArray>> getSalesLogText(std::optional<QString> dateFrom,
                                                           std::optional<QString> dateTo) const;

    // The procedure's decoded answer as the key's rows. An answer that is no list of
    // rows of the key's record is a failure, reported once under
    // "_parseResponseByType: <key>".
    static ReportFetch parseResponseByType(const QString &key, const Json &answer);

private:
    BackendClient *client_;
};

} // namespace orvek
