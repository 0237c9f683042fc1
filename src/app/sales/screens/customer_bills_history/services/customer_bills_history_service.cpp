/*
 * Reads one page of a customer's bills and refunds through the shared history reader, giving it
 * the remote function's name, two identifying labels and the row type to build.
 */
#include "sales/screens/customer_bills_history/services/customer_bills_history_service.h"

#include "core/services/customer_history_read.h"

namespace orvek {

QCoro::Task<std::optional<QList<CustomerBillHistoryModel>>>
CustomerBillsHistoryService::fetchCustomerBillHistory(QString customerId, int offset) const
{
    // The call description is a local of this coroutine, so it lives until the awaited read has
    // finished.
    const CustomerHistoryCall call{QStringLiteral("rpc_customer_bill_history"),
                                   QStringLiteral("CustomerBillsHistory.fetchCustomerBillHistory"),
                                   QStringLiteral("customer_bills_history_fetch_customer_bill_history")};
    auto read = readCustomerHistory<CustomerBillHistoryModel>(*client_, call, customerId, offset);
    co_return co_await read;
}

} // namespace orvek
