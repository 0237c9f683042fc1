/*
 * Supplies the rows of a customer's points history to the base class, one offset at a time.
 */
#include "sales/screens/loyalty_history/controllers/loyalty_history_controller.h"

namespace orvek {

LoyaltyHistoryController::LoyaltyHistoryController(LoyaltyHistoryServices service, const QVariant &routeArguments,
                                                   QObject *parent)
    : CustomerHistoryController(routeArguments, PagingController::fieldsOf<LoyaltyHistoryModel>(), parent),
      service_(service)
{
}

QCoro::Task<QVariantList> LoyaltyHistoryController::pageRows(int offset)
{
    auto read = service_.fetchCustomerLoyaltyHistory(customerId(), offset);
    // The service answers a failure with nothing, so rowsOrThrow is what turns that into an error
    // with this message.
    auto rows = rowsOrThrow(std::move(read), QStringLiteral("Could not fetch loyalty history."));
    co_return co_await rows;
}

} // namespace orvek
