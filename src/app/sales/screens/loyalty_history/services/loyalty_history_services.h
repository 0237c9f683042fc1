#pragma once

#include "sales/screens/loyalty_history/models/loyalty_history_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// A customer's points movements, page by page ("rpc_customer_loyalty_history").
class LoyaltyHistoryServices
{
public:
    explicit LoyaltyHistoryServices(BackendClient &client) : client_(&client) {}

    // 20 rows from the offset; nothing on failure (logged and reported).
    QCoro::Task<std::optional<QList<LoyaltyHistoryModel>>> fetchCustomerLoyaltyHistory(QString customerId,
                                                                                     int offset) const;

private:
    BackendClient *client_;
};

} // namespace orvek
