/*
 * Fetches the cash sequence summary through an RPC wrapped in withAuthRetry() and parses it into a
 * model. Backend errors and other exceptions are logged and end as an empty result; both are
 * reported, except for permission refusals.
 */
#include "modules/closecash/services/closecash_services.h"

#include "helpers/exceptions/exception_reporter.h"
#include "helpers/exceptions/permission_refusal.h"
#include "helpers/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcClosecash, "orvek.closecash")

namespace orvek {

QCoro::Task<std::optional<LatestOpenSheetModel>> ClosecashServices::rpcLatestOpenSheet(std::optional<QString> sequenceId)
{
    constexpr auto operation = "rpcLatestOpenSheet";
    // Without a sequence id the parameter is still sent, as a JSON null.
    const Json params{{"p_sequence_id", sequenceId ? Json(sequenceId->toStdString()) : Json()}};
    try {
        BackendClient &client = client_;
        // The request is passed as a lambda, so it can be issued more than once. It holds its own
        // copy of the parameters, and a repeated call sends the same ones.
        auto call = withAuthRetry<Json>(QString::fromLatin1(operation), [&client, params] {
            return client.rpc(QStringLiteral("rpc_cash_sequence_summary"), params);
        });
        const Json answer = co_await call;
        co_return LatestOpenSheetModel::fromJson(answer);
    } catch (const PostgrestException &error) {
        qCWarning(lcClosecash).noquote() << QString::fromLatin1(operation) + " Error: " + error.message() + '\n';
        // The menu loads the figures for every member but shows them only to those
        // who may close the cash: the others' refusal is expected, not a fault.
        if (!permissionRefusal(error))
            ExceptionReporter::reportError(error, QString(), QString::fromLatin1(operation));
    } catch (const std::exception &error) {
        qCWarning(lcClosecash).noquote() << QString::fromLatin1(operation) + " Exception: " + QString::fromUtf8(error.what());
        ExceptionReporter::reportError(error, QString(), QString::fromLatin1(operation));
    }
    co_return std::nullopt;
}

} // namespace orvek
