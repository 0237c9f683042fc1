/*
 * Carries the calls of the cash close to the backend: listing sequences, reading a summary,
 * recording an X report, closing, and fetching the rendered reports. The direct calls share one
 * path: build the parameters, run the request through withAuthRetry, and turn the JSON answer into
 * a result. Except in renderPrint, a failure is caught, passed to handleClosecashFailure and
 * returned as nullopt, so a caller learns that there is no result but not why.
 */
#include "cash/services/closecash_services.h"

#include "core/messenger.h"
#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "core/utils/json_fields.h"
#include "sales/services/bills_services.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

// A refusal the cashier can act on (another terminal closed first, no Z report of
// an open sequence) is shown; other failures are only the service's to report.
bool showClosecashRefusal(const std::exception &error)
{
    if (showPermissionRefusal(error))
        return true;
    const auto *refused = dynamic_cast<const PostgrestException *>(&error);
    // Takes the 4xx answers except 401: a 409 is shown with the backend's text, while a 401 or a
    // 500 returns false and is left to be reported.
    if (!refused || refused->status() < 400 || refused->status() >= 500 || refused->status() == 401)
        return false;
    Messenger::instance().toast(closecashRefusalText(refused->message()), Messenger::Error);
    return true;
}

// A refusal already told (or expected, see rpcLatestOpenSheet) is only logged; every
// other failure is reported.
void handleClosecashFailure(const QString &operation, const std::exception &error, bool told)
{
    // The caller works out this flag first, and where it comes from showClosecashRefusal, working
    // it out is also what shows the message.
    if (told)
        logServiceFailure(operation, error);
    else
        reportServiceFailure(operation, error);
}

} // namespace

// Turns the two known backend codes into sentences for the cashier. The match is exact and
// case-sensitive, and other text passes through unchanged, so a new code appears on screen as the
// backend sent it until it gets a line here.
QString closecashRefusalText(const QString &backendMessage)
{
    if (backendMessage == QLatin1String("cash_sequence_already_closed"))
        return QStringLiteral("This cash sequence is already closed.");
    if (backendMessage == QLatin1String("cash_sequence_not_closed"))
        return QStringLiteral("The Z report is printed once the sequence is closed.");
    return backendMessage;
}

QCoro::Task<std::optional<QList<CashSequenceModel>>> ClosecashServices::rpcCashSequence()
{
    const QString operation = QStringLiteral("rpcCashSequence");
    const std::optional<QString> storeId = sessionStoreId(client_);
    try {
        // The lambda captures the client itself through this reference and does not need the
        // service's this pointer.
        BackendClient &client = client_;
        auto call = withAuthRetry<Json>(operation, [&client, storeId] {
            auto query = client.from(QStringLiteral("cash_sequences")).select();
            if (storeId)
                query.eq(QStringLiteral("store_id"), *storeId);
            query.order(QStringLiteral("created_at"), false, false);
            return query.execute();
        });
        const Json rows = co_await call;
        co_return modelList<CashSequenceModel>(rows);
    } catch (const std::exception &error) {
        // Here permissionRefusal is used only as a test: a member without the right gets nullopt
        // and a log entry, with no message from this method.
        handleClosecashFailure(operation, error, permissionRefusal(error).has_value());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<LatestOpenSheetModel>> ClosecashServices::rpcLatestOpenSheet(std::optional<QString> sequenceId)
{
    const QString operation = QStringLiteral("rpcLatestOpenSheet");
    // Without an id the key is still sent, with a JSON null: a call with no argument sends
    // {"p_sequence_id": null}.
    const Json params{{"p_sequence_id", sequenceId ? Json(sequenceId->toStdString()) : Json()}};
    try {
        BackendClient &client = client_;
        auto call = withAuthRetry<Json>(operation, [&client, params] {
            return client.rpc(QStringLiteral("rpc_cash_sequence_summary"), params);
        });
        const Json answer = co_await call;
        co_return LatestOpenSheetModel::fromJson(answer);
    } catch (const std::exception &error) {
        // The menu loads the figures for every member but shows them only to those
        // who may close the cash: the others' refusal is expected, not a fault.
        handleClosecashFailure(operation, error, permissionRefusal(error).has_value());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<XPrintModel>> ClosecashServices::rpcXPrint(QString sequenceId)
{
    const QString operation = QStringLiteral("rpcXPrint");
    // The sequence id is required here, unlike in the summary call, and the device id is sent as
    // null each time.
    const Json params{{"p_sequence_id", sequenceId.toStdString()}, {"p_device_id", nullptr}};
    try {
        BackendClient &client = client_;
        auto call = withAuthRetry<Json>(operation, [&client, params] {
            return client.rpc(QStringLiteral("rpc_cash_x_report"), params);
        });
        const Json answer = co_await call;
        co_return XPrintModel::fromJson(answer);
    } catch (const std::exception &error) {
        // The refusal is shown while this argument is evaluated; its result then picks between
        // logging and reporting.
        handleClosecashFailure(operation, error, showClosecashRefusal(error));
    }
    co_return std::nullopt;
}

// Sends the close for one sequence and hands back the backend's object unparsed. An empty result
// has two causes: the backend answered null, which leaves no log entry here, or the call failed,
// which is logged or reported. A caller that must tell them apart cannot do so from the return
// value.
QCoro::Task<std::optional<Json>> ClosecashServices::rpcCashCloseV2(std::optional<QString> closingTerminal, Json counts,
                                                                   Json declaredMethods, bool isBlind, QString notes,
                                                                   QString sequenceId)
{
    const QString operation = QStringLiteral("rpcCashCloseV2");
    const Json params{{"p_sequence_id", sequenceId.toStdString()},
                      {"p_declared_methods", declaredMethods},
                      {"p_is_blind", isBlind},
                      {"p_notes", notes.toStdString()},
                      {"p_counts", counts},
                      {"p_closing_terminal", closingTerminal ? Json(closingTerminal->toStdString()) : Json()}};
    try {
        BackendClient &client = client_;
        // Params are captured by value, so a repeated request carries the same declaration as the
        // first.
        auto call = withAuthRetry<Json>(operation, [&client, params] {
            return client.rpc(QStringLiteral("rpc_cash_close_v2"), params);
        });
        const Json answer = co_await call;
        // Null is tested before the object check, since it would otherwise fail that check and
        // count as a format error.
        if (answer.is_null())
            co_return std::nullopt;
        // Thrown inside the try, so an array or a plain number as the answer ends in the handler
        // below and the caller gets nullopt.
        if (!answer.is_object())
            throw ModelFormatError("the close's answer is not an object");
        co_return answer;
    } catch (const std::exception &error) {
        handleClosecashFailure(operation, error, showClosecashRefusal(error));
    }
    co_return std::nullopt;
}

// Differs from fetchZReport only in the report kind and the operation name; the request and the
// failure handling are in fetchReport.
QCoro::Task<std::optional<RenderPrintModel>> ClosecashServices::fetchXReport(QString sequenceId)
{
    auto report = fetchReport(QStringLiteral("xreport"), QStringLiteral("fetchXReport"), sequenceId);
    co_return co_await report;
}

QCoro::Task<std::optional<RenderPrintModel>> ClosecashServices::fetchZReport(QString sequenceId)
{
    auto report = fetchReport(QStringLiteral("zreport"), QStringLiteral("fetchZReport"), sequenceId);
    co_return co_await report;
}

// The kind selects the report to render, while the operation serves only to name the call when a
// failure is logged or reported. For a sequence id "abc", fetchZReport leads to kind "zreport"
// with the payload {"sequence_id": "abc"}.
QCoro::Task<std::optional<RenderPrintModel>> ClosecashServices::fetchReport(QString kind, QString operation,
                                                                            QString sequenceId)
{
    try {
        // Lives in the coroutine's frame, so it remains valid until the awaited rendering has
        // finished.
        const BillsServices bills(client_);
        auto render = bills.renderStoredPayload(kind, Json{{"sequence_id", sequenceId.toStdString()}});
        co_return co_await render;
    } catch (const std::exception &error) {
        handleClosecashFailure(operation, error, showClosecashRefusal(error));
    }
    co_return std::nullopt;
}

// Passes a ready payload to the renderer. There is no try here, so an exception from the rendering
// reaches whoever awaits this task, unlike in fetchReport.
QCoro::Task<std::optional<RenderPrintModel>> ClosecashServices::renderPrint(Json payload)
{
    const BillsServices bills(client_);
    auto render = bills.renderPrint(payload);
    co_return co_await render;
}

} // namespace orvek
