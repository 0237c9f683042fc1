/*
 * Reads report templates and report rows from the backend and turns the answers into typed values,
 * or into a failure value when a standard exception is thrown. A read runs its request through
 * withAuthRetry, awaits it and parses the result inside one try block, so request and format
 * errors share the path to reportFailure. The three sales log reads hand readSalesLog a request
 * and a parser. Reports asked for by key go through parseResponseByType, which reports its own
 * parse errors.
 */
#include "reports/services/report_service.h"

#include "core/exceptions/exception_reporter.h"
#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "core/utils/json_fields.h"
#include "money/money_json.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace report_service {

// An absent text becomes JSON null, so the parameter is still sent: a missing start date gives
// "p_date_from": null.
Json optionalText(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json();
}

// A refusal's log line is the service convention's; anything else gets the
// operation's own wording.
void reportFailure(const std::exception &error, const QString &operation, const QString &otherwise,
                   const QString &context)
{
    // A dynamic_cast on a pointer yields null instead of throwing, so this simply tests the real
    // type of the exception. It works because the exception is caught and passed on by reference,
    // which keeps that type.
    const bool refused = dynamic_cast<const PostgrestException *>(&error) != nullptr;
    reportServiceFailure(context, refused ? serviceFailureLogLine(operation, error) : otherwise + errorText(error), error);
}

// The procedure's parameters: the store, the key and the days, "p_filter" empty.
Json reportParams(const std::optional<QString> &storeId, const QString &key, const std::optional<QString> &dateFrom,
                  const std::optional<QString> &dateTo)
{
    return Json{{"p_store_id", optionalText(storeId)},
                {"p_template_key", key.toStdString()},
                {"p_date_from", optionalText(dateFrom)},
                {"p_date_to", optionalText(dateTo)},
                {"p_filter", Json::object()}};
}

// The page read uses this key both in the request and in readRowsOf, so the rows are parsed as the
// report that was asked for.
const QString kSalesLogKey = QStringLiteral("sales_log");
const QString kSalesLogContext = QStringLiteral("getReportsFromView baseSource: sales_log");

} // namespace report_service

QCoro::Task<std::optional<QList<ReportTemplateModel>>> ReportService::getReportTemplates() const
{
    const QString operation = QStringLiteral("getReportTemplates");
    // The request may be repeated after a suspension, so the lambda holds the client pointer
    // itself and not `this`. Nothing after the await reads a member either.
    BackendClient *client = client_;
    try {
        auto read = withAuthRetry<Json>(operation, [client] {
            return client->from(QStringLiteral("report_templates")).select().order(QStringLiteral("name")).execute();
        });
        const Json rows = co_await read;
        co_return modelList<ReportTemplateModel>(rows);
    } catch (const std::exception &error) {
        report_service::reportFailure(error, operation, QStringLiteral("Error fetching report templates: "), operation);
    }
    // Reached only after the catch. An empty list, by contrast, is a successful read that found no
    // templates.
    co_return std::nullopt;
}

QCoro::Task<ReportFetch> ReportService::getReportsFromView(std::optional<QString> dateFrom,
                                                           std::optional<QString> dateTo, QString key) const
{
    const QString operation = QStringLiteral("getReportsFromView");
    BackendClient *client = client_;
    try {
        // Looked up inside the try, so an exception from here also ends as a failed fetch. The
        // parameters are built once, so a repeated call asks for the same store and days.
        const std::optional<QString> storeId = sessionStoreId(*client_);
        const Json params = report_service::reportParams(storeId, key, dateFrom, dateTo);
        auto call = withAuthRetry<Json>(operation, [client, params] {
            return client->rpc(QStringLiteral("report_aggregate_generic"), params);
        });
        const Json answer = co_await call;
        // A malformed answer does not reach the catch below: parseResponseByType has already
        // reported it and returns with failed set.
        co_return parseResponseByType(key, answer);
    } catch (const std::exception &error) {
        report_service::reportFailure(error, operation, QStringLiteral("Error fetching reports: "),
                                      QStringLiteral("getReportsFromView baseSource: ") + key);
    }
    // The rows are empty, as they would be for a range without sales, so failed has to be set to
    // tell the two apart.
    co_return ReportFetch{emptyRowsOf(key), true};
}

namespace report_service {

// Every read of the sales log: the store of the client's session, one call that is repeated once after a
// renewed session, and one failure path. `call` makes the request from the store's id;
// `read` turns the answer into the result and may refuse it.
template<typename Answer, typename Call, typename Read>
auto readSalesLog(const BackendClient &client, QString operation, Call call, Read read)
    -> QCoro::Task<std::optional<std::invoke_result_t<Read, const Answer &>>>
{
    try {
        // The client reference is read only here, before the first suspension. The operation,
        // `call` and `read` are taken by value and so live in the coroutine's frame until the
        // answer arrives.
        const std::optional<QString> storeId = sessionStoreId(client);
        auto answered = withAuthRetry<Answer>(operation, [call, storeId] { return call(storeId); });
        const Answer answer = co_await answered;
        // Runs inside the try: a standard exception from `read` is reported and answered with
        // nullopt, just like a failed request.
        co_return read(answer);
    } catch (const std::exception &error) {
        reportFailure(error, operation, QStringLiteral("Error fetching reports: "), kSalesLogContext);
    }
    co_return std::nullopt;
}

} // namespace report_service

QCoro::Task<std::optional<ReportPage>> ReportService::getSalesLogPage(std::optional<QString> dateFrom,
                                                                      std::optional<QString> dateTo, qint64 offset,
                                                                      qint64 limit) const
{
    BackendClient *client = client_;
    // This method is no coroutine: it returns the pending task, and its parameters are gone when
    // the answer arrives. The lambda therefore captures copies of them.
    const auto call = [client, dateFrom, dateTo, offset, limit](const std::optional<QString> &storeId) {
        const Json params = report_service::reportParams(storeId, report_service::kSalesLogKey, dateFrom, dateTo);
        return client->rpcPage(QStringLiteral("report_aggregate_generic"), params, offset, limit);
    };
    return report_service::readSalesLog<QueryResult>(*client_, QStringLiteral("getSalesLogPage"), call, [](const QueryResult &answer) {
            // The count covers the whole range and not the page: with 120 rows in the log and a
            // limit of 50, the first page has 50 rows and a count of 120. Without it the read
            // fails.
            if (!answer.count)
                throw ModelFormatError("the answer does not say how many rows the log holds");
            return ReportPage{readRowsOf(report_service::kSalesLogKey, answer.data), *answer.count};
        });
}

QCoro::Task<std::optional<SalesLogTotals>> ReportService::getSalesLogTotals(std::optional<QString> dateFrom,
                                                                            std::optional<QString> dateTo) const
{
    BackendClient *client = client_;
    const auto call = [client, dateFrom, dateTo](const std::optional<QString> &storeId) {
        // Built by hand because this procedure is sent neither a template key nor a filter, which
        // reportParams would add.
        const Json params{{"p_store_id", report_service::optionalText(storeId)},
                          {"p_date_from", report_service::optionalText(dateFrom)},
                          {"p_date_to", report_service::optionalText(dateTo)}};
        return client->rpc(QStringLiteral("report_sales_log_totals"), params);
    };
    return report_service::readSalesLog<Json>(*client_, QStringLiteral("getSalesLogTotals"), call, [](const Json &answer) {
        const Json &totals = jsonfield::requireObject(answer, "the log's totals");
        const auto bills = jsonfield::integer(totals, "bills");
        // A missing field is handed on as JSON null, so it is judged together with the others
        // below.
        const auto tax = moneyFromJson(totals.value("tax", Json()));
        const auto total = moneyFromJson(totals.value("total", Json()));
        // One unreadable field refuses the whole answer, so no totals are returned with a part
        // missing. A count of 0 bills passes, since the test asks whether a value was read, not
        // whether it is above zero.
        if (!bills || !tax || !total)
            throw ModelFormatError("the log's totals are not {\"bills\", \"tax\", \"total\"}: " + answer.dump());
        return SalesLogTotals{*bills, *tax, *total};
    });
}

QCoro::Task<std::optional<QByteArray>> ReportService::getSalesLogText(std::optional<QString> dateFrom,
                                                                      std::optional<QString> dateTo) const
{
    BackendClient *client = client_;
    const auto call = [client, dateFrom, dateTo](const std::optional<QString> &storeId) {
        const Json params = report_service::reportParams(storeId, report_service::kSalesLogKey, dateFrom, dateTo);
        return client->rpcText(QStringLiteral("report_aggregate_generic"), params);
    };
    return report_service::readSalesLog<QByteArray>(*client_, QStringLiteral("getSalesLogText"), call,
                                                    [](const QByteArray &text) { return text; });
}

ReportFetch ReportService::parseResponseByType(const QString &key, const Json &answer)
{
    // An unknown key has no record to read the rows by, so the answer is dropped with a warning.
    // This does not count as a failure: failed stays false and the rows hold monostate.
    if (reportKindOf(key) == ReportKind::Unknown) {
        qCWarning(lcServices).noquote() << QStringLiteral("Unknown report key: ") + key;
        return {std::monostate(), false};
    }
    try {
        return {readRowsOf(key, answer), false};
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("_parseResponseByType: ") + key,
                             QStringLiteral("Error parsing response for ") + key + QStringLiteral(": ") + errorText(error), error);
    }
    return {emptyRowsOf(key), true};
}

} // namespace orvek
