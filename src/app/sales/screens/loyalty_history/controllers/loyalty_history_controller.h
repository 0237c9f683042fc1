/*
 * Adapts the shared customer history controller to points movements: the base class gets the route
 * arguments and the model's fields, and this class overrides only the reading of a page's rows.
 */
#pragma once

#include "sales/screens/customer_bills_history/controllers/customer_history_controller.h"
#include "sales/screens/loyalty_history/services/loyalty_history_services.h"

namespace orvek {

// A customer's points movements, read-only.
class LoyaltyHistoryController : public orvek::CustomerHistoryController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by LoyaltyHistoryBinding")
public:
    LoyaltyHistoryController(LoyaltyHistoryServices service, const QVariant &routeArguments, QObject *parent = nullptr);

protected:
    QCoro::Task<QVariantList> pageRows(int offset) override;

private:
    LoyaltyHistoryServices service_;
};

} // namespace orvek
