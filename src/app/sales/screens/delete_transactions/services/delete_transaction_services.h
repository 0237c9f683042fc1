#pragma once

#include "json/ordered_json_fwd.h"
#include "sales/screens/delete_transactions/models/purge_answer.h"

#include <QCoroTask>

namespace orvek {

class BackendClient;

// The purge of old transactions ("rpc_purge_transactions").
class DeleteTransactionServices
{
public:
    explicit DeleteTransactionServices(BackendClient &client) : client_(client) {}

    // Calls the procedure with the request: what it deleted (or, for a dry run,
    // would delete), nothing for null (a purge that deleted nothing). An
    // authorisation failure renews the session and repeats once (not when
    // `isRetry`); every failure is logged, reported (a refusal for want of a right
    // only logged) and raised again.
    QCoro::Task<std::optional<PurgeAnswer>> purgeTransactions(nlohmann::ordered_json payload, bool isRetry = false);

private:
    BackendClient &client_;
};

} // namespace orvek
