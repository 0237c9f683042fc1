// Checkout: the checks before payment and opening the payment screen.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "core/router.h"

namespace orvek {

namespace {

bool blocksCheckoutForKitchen(const QString &status)
{
    return status == QStringLiteral("notSent") || status == QStringLiteral("cancelled");
}

bool isZeroWeightLine(const ProductModel &line)
{
    return line.unit == ProductUnit::kg && line.weight && *line.weight == 0.0;
}

} // namespace

void BillingController::startCheckout()
{
    checkout();
}

QCoro::Task<> BillingController::checkout()
{
    if (lines_->items().isEmpty()) {
        showToast(translated("please_add_item"));
        co_return;
    }
    const auto refuse = [this](const char *key) {
        entry_->playNotFoundSound();
        showToast(translated(key));
    };
    // Edits and refunds come from the bills screen, which checks their own rights.
    if (!context_->editModesOn() && !requireRight(QStringLiteral("pos.sale")))
        co_return;
    if (till_->isKOTEnable() && !context_->editModesOn()) {
        const bool unsent = std::any_of(lines_->items().begin(), lines_->items().end(), [this](const ProductModel &line) {
            return blocksCheckoutForKitchen(lines_->resolveKotStatus(line));
        });
        if (unsent) {
            refuse("please_send_kot");
            co_return;
        }
    }
    if (std::any_of(lines_->items().begin(), lines_->items().end(), isZeroWeightLine)) {
        refuse("cannot_checkout_zero_weight");
        co_return;
    }
    if (!Money::ofDouble(amounts_->grandTotal()).isPositive()) {
        refuse("cannot_checkout_zero_total");
        co_return;
    }
    checkBalance();
    const bool refund = context_->isRefund();
    auto open = showPaymentOptions(refund);
    co_await open;
}

QCoro::Task<> BillingController::showPaymentOptions(bool refund)
{
    if (!refund && !Money::ofDouble(amounts_->grandTotal()).isPositive()) {
        showToast(translated("invalid_total_msg"));
        co_return;
    }
    QPointer<BillingController> self(this);
    context_->setRefund(refund);
    payment_->reset();
    payment_->setRefundReason({});
    auto loyalty = updateCustomerLoyalty();
    co_await loyalty;
    if (!self)
        co_return;
    const QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject *>(this))},
                                 {QStringLiteral("isRefund"), refund}};
    Router::instance().pushPage(paymentViewFile(), properties);
    auto methods = fetchPaymentMethods();
    co_await methods;
}

QMetaObject::Connection BillingController::watchTotalsForPoints()
{
    // Every recalculation of the totals: the points line refits and the earned points follow.
    return connect(this, &BillingController::pointsRefreshRequested, this, [this] {
        payment_->updatePointsLineAmount();
        payment_->checkBalance();
        calculateEarnedPoints();
    });
}

} // namespace orvek
