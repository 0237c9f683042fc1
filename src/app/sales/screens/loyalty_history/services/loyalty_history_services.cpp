/*
 * Reads one page of a customer's points movements by handing the procedure's name and two
 * identifying texts to the shared history reader. The call object stays in this coroutine's frame
 * until the awaited read has finished.
 */
#include "sales/screens/loyalty_history/services/loyalty_history_services.h"

#include "core/services/customer_history_read.h"

namespace orvek {

QCoro::Task<std::optional<QList<LoyaltyHistoryModel>>>
LoyaltyHistoryServices::fetchCustomerLoyaltyHistory(QString customerId, int offset) const
{
    const CustomerHistoryCall call{QStringLiteral("rpc_customer_loyalty_history"),
                                   QStringLiteral("LoyaltyHistoryServices.fetchCustomerLoyaltyHistory"),
                                   QStringLiteral("loyalty_history_fetch_customer_loyalty_history")};
    auto read = readCustomerHistory<LoyaltyHistoryModel>(*client_, call, customerId, offset);
    co_return co_await read;
}

} // namespace orvek
