#pragma once

#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/utils/json_fields.h"
#include "platform/backend_client/backend_client.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QList>
#include <optional>

namespace orvek {

// One of a customer's history procedures and how its failures are named.
struct CustomerHistoryCall
{
    QString procedure;   // "rpc_customer_bill_history"
    QString logPrefix;   // "CustomerBillsHistory.fetchCustomerBillHistory"
    QString context;     // the reporter's tag
};

inline constexpr int customerHistoryPageSize = 20;

// A page of 20 rows of a customer's history from the offset, each read with
// T::fromJson; nothing when the call or a row fails (logged and reported,
// the backend's refusals told apart from other failures). The store is the one of
// the client's session.
template<class T>
QCoro::Task<std::optional<QList<T>>> readCustomerHistory(BackendClient &client, CustomerHistoryCall call,
                                                         QString customerId, int offset)
{
    const std::optional<QString> storeId = sessionStoreId(client);
    try {
        Json params = Json::object();
        params["p_store_id"] = jsonfield::value(storeId);
        params["p_customer_id"] = customerId.toStdString();
        params["p_limit"] = customerHistoryPageSize;
        params["p_offset"] = offset;
        auto rpc = client.rpc(call.procedure, params);
        const Json answer = co_await rpc;
        if (!answer.is_array())
            throw ModelFormatError("the answer is not a list of rows");
        co_return modelList<T>(answer);
    } catch (const PostgrestException &error) {
        const QString line = call.logPrefix + QStringLiteral(" error: ") + error.message();
        reportServiceFailure(call.context, line, std::current_exception());
    } catch (const std::exception &error) {
        const QString line = call.logPrefix + QStringLiteral(" unexpected: ") + QString::fromUtf8(error.what());
        reportServiceFailure(call.context, line, std::current_exception());
    }
    co_return std::nullopt;
}

} // namespace orvek
