/*
 * Asks the backend to render a held order's kitchen ticket and turns the answer into a model.
 * Failures of the call and of the parsing pass through the same handler.
 */
#include "sales/screens/billing/services/kot_services.h"

#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

KotServices::KotServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<KotRenderModel>> KotServices::sendKOT(QString heldBillId) const
{
    try {
        const Json body{{"held_bill_id", heldBillId.toStdString()}, {"print_type", "combined"}};
        const QString function = QStringLiteral("kot_and_render");
        auto call = callFunctionForAnswer(*client_, function, body, AuthRetry::RenewAndRepeat);
        const FunctionResponse answer = co_await call;
        // Checked before requireObject, since a null answer means no ticket here and is not a
        // format error.
        if (answer.data.is_null())
            co_return std::nullopt;
        co_return KotRenderModel::fromJson(jsonfield::requireObject(answer.data, "KOT answer"));
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("sendKOT"), error);
        // Rethrows the same exception with its type intact, after it was reported.
        throw;
    }
}

} // namespace orvek
