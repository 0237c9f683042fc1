#pragma once

#include "json/ordered_json_fwd.h"

#include <QCoroTask>

namespace orvek {

class BackendClient;

// The purge of old transactions ("rpc_purge_transactions").
class DeleteTransactionServices
{
public:
    explicit DeleteTransactionServices(BackendClient &client) : client_(client) {}

    // Calls the procedure with the request; true when it answered something (it
    // deleted), false for null (nothing to delete). An authorisation failure renews
    // the session and repeats once (not when `isRetry`); every failure is logged,
    // reported (a refusal for want of a right only logged) and raised again.
    QCoro::Task<bool> purgeTransactions(nlohmann::ordered_json payload, bool isRetry = false);

private:
    BackendClient &client_;
};

} // namespace orvek
