#pragma once

#include "sales/screens/customer_bills_history/models/customer_bill_history_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// A customer's bills and refunds, page by page ("rpc_customer_bill_history").
class CustomerBillsHistoryService
{
public:
    explicit CustomerBillsHistoryService(BackendClient &client) : client_(&client) {}

    // 20 rows from the offset; nothing on failure (logged and reported).
    QCoro::Task<std::optional<QList<CustomerBillHistoryModel>>> fetchCustomerBillHistory(QString customerId,
                                                                                      int offset) const;

private:
    BackendClient *client_;
};

} // namespace orvek
