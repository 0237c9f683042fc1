#include "modules/billing/controllers/billing_controller.h"

namespace orvek {

QCoro::Task<> BillingController::checkout()
{
    co_return;
}

void BillingController::removePaymentLinesOfCode(const QString &code)
{
    Q_UNUSED(code);
}

} // namespace orvek
