/*
 * Gives the billing controller customer entry points that do nothing: codes are ignored and a
 * lookup by id yields nullopt.
 */
#include "modules/billing/controllers/billing_controller.h"

namespace orvek {

void BillingController::showDiscountOptions() {}

QCoro::Task<> BillingController::handleCustomerCode(QString code)
{
    Q_UNUSED(code);
    co_return;
}

QCoro::Task<std::optional<CustomerModel>> BillingController::getCustomerById(QString id)
{
    Q_UNUSED(id);
    co_return std::nullopt;
}

} // namespace orvek
