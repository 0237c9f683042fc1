// Checkout: the checks before payment, opening the payment screen and the
// payment methods it offers.
#include "modules/billing/controllers/billing_controller.h"

#include "core/router.h"
#include "modules/billing/services/payment_method_services.h"
#include "platform/backend_client/backend_client.h"

#include <QDebug>
#include <QFile>

namespace orvek {

namespace {

// Any other status lets the line through.
bool blocksCheckoutForKitchen(const QString &status)
{
    return status == QStringLiteral("notSent") || status == QStringLiteral("cancelled");
}

// Only a kilogram line whose weight is set and exactly zero counts; a line without a weight value
// does not.
bool isZeroWeightLine(const ProductModel &line)
{
    return line.unit == ProductUnit::kg && line.weight && *line.weight == 0.0;
}

} // namespace

// Translated anew on each call, so the texts follow the current language.
QStringList BillingController::refundReasonTexts()
{
    QStringList reasons;
    for (const char *key : {"wrong_item", "damaged_defective", "wrong_price_qty", "duplicate_bill",
                            "customer_cancelled", "payment_error", "system_entry_mistake"})
        reasons.append(translated(key));
    return reasons;
}

void BillingController::startCheckout()
{
    checkout();
}

// Runs the checks in a fixed order and stops at the first that fails, so the member sees one
// message at a time: empty order, missing right, lines not sent to the kitchen, zero weight, total
// not above zero.
QCoro::Task<> BillingController::checkout()
{
    if (orderItems_.isEmpty()) {
        showToast(translated("please_add_item"));
        co_return;
    }
    const auto refuse = [this](const char *key) {
        playNotFoundSound();
        showToast(translated(key));
    };
    // Edits and refunds come from the bills screen, which checks their own rights.
    if (!editModesOn() && !requireRight(QStringLiteral("pos.sale")))
        co_return;
    // Edits and refunds skip this check, as does a store with the kitchen switch off.
    if (isKOTEnable_ && !editModesOn()) {
        const bool unsent = std::any_of(orderItems_.begin(), orderItems_.end(), [this](const ProductModel &line) {
            return blocksCheckoutForKitchen(resolveKotStatus(line));
        });
        if (unsent) {
            refuse("please_send_kot");
            co_return;
        }
    }
    if (std::any_of(orderItems_.begin(), orderItems_.end(), isZeroWeightLine)) {
        refuse("cannot_checkout_zero_weight");
        co_return;
    }
    if (!Money::ofDouble(grandTotal_).isPositive()) {
        refuse("cannot_checkout_zero_total");
        co_return;
    }
    checkBalance();
    const bool refund = isRefund_;
    auto open = showPaymentOptions(refund);
    co_await open;
}

// Prepares a fresh payment and opens its page. The total is tested again for sales only; a refund
// passes this point whatever its total.
QCoro::Task<> BillingController::showPaymentOptions(bool refund)
{
    if (!refund && !Money::ofDouble(grandTotal_).isPositive()) {
        showToast(translated("invalid_total_msg"));
        co_return;
    }
    QPointer<BillingController> self(this);
    // Set before the methods are fetched, because fetchPaymentMethods() reads it to choose between
    // sale and refund methods.
    isRefund_ = refund;
    emit contextChanged();
    // Payment lines, points and the chosen method of an earlier attempt must go before the page
    // opens, or they would count towards this payment.
    reset();
    refundReason_.clear();
    emit paymentChanged();
    auto loyalty = updateCustomerLoyalty();
    co_await loyalty;
    if (!self)
        co_return;
    const QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject *>(this))},
                                 {QStringLiteral("isRefund"), refund}};
    // The page opens before the methods are there; the loading flag covers the gap until they
    // arrive.
    Router::instance().pushPage(paymentViewFile(), properties);
    auto methods = fetchPaymentMethods();
    co_await methods;
}

QCoro::Task<> BillingController::fetchPaymentMethods()
{
    QPointer<BillingController> self(this);
    isPaymentMethodsLoading_ = true;
    emit paymentChanged();
    try {
        if (BackendClient::isInitialized()) {
            const PaymentMethodServices services(BackendClient::instance());
            auto load = services.fetchPaymentMethods(isRefund_ || isRefundEdit_);
            auto methods = co_await load;
            if (!self)
                co_return;
            // Without a result the methods from an earlier load stay.
            if (methods) {
                sortByDisplayOrder(*methods);
                paymentMethods_ = std::move(*methods);
                // Preselects the first method in display order, but a choice made while the list
                // was loading is kept.
                if (!paymentMethods_.isEmpty() && selectedPaymentMethod_.isEmpty()) {
                    selectedPaymentMethod_ = paymentMethods_.first().code.value_or(QString());
                    checkBalance();
                }
            }
        }
    } catch (const std::exception &error) {
        // After logging, control falls through to the end, so the loading flag is lowered after a
        // failure too.
        qWarning().noquote() << "Error fetching payment methods: " << error.what();
        if (!self)
            co_return;
    }
    isPaymentMethodsLoading_ = false;
    emit paymentChanged();
}

// Leaves the refund reason alone; showPaymentOptions() clears it separately. Both signals are
// needed because the points are announced with the customer, not with the payment.
void BillingController::reset()
{
    balanceAmount_ = 0;
    selectedPaymentMethod_.clear();
    ledger_.clear();
    fieldProblems_.clear();
    pointsToUse_ = 0;
    pointsText_.clear();
    emit paymentChanged();
    emit customerChanged();
}

void BillingController::checkBalance()
{
    balanceAmount_ = syncedLedger().balance();
    emit paymentChanged();
}

// The ledger holds its own copy of the amount due and the points balance, so both are refreshed
// here before it is used. Without a membership, or without a balance in it, the points count as 0.
PaymentLedger &BillingController::syncedLedger()
{
    ledger_.setAmountDue(amountDue());
    ledger_.setPointsBalance(loyaltyMembership_ ? loyaltyMembership_->pointsBalance.value_or(0) : 0);
    return ledger_;
}

void BillingController::setSelectedPaymentMethod(const QString &code)
{
    if (code == selectedPaymentMethod_)
        return;
    selectedPaymentMethod_ = code;
    emit paymentChanged();
}

bool BillingController::isMethodSelected(const PaymentMethodModel &method) const
{
    const QString code = method.code.value_or(QString());
    return std::any_of(ledger_.lines().begin(), ledger_.lines().end(),
                       [&](const PaymentLineModel &line) { return line.methodCode == code; });
}

// With 100 due and 60 given, every allowed tile is open. Once 100 is given, only methods that
// already have a line stay enabled, so those lines can still be reached.
bool BillingController::isMethodEnabled(const PaymentMethodModel &method) const
{
    // Points pay only for an attached customer; other tiles stay open while something is due.
    const bool allowed = method.lowerCode() != QStringLiteral("points") || !customerId_.isEmpty();
    const bool stillDue = ledger_.given() < Money::ofDouble(amountDue());
    return allowed && (isMethodSelected(method) || stillDue);
}

QVariantList BillingController::paymentMethodTiles() const
{
    QVariantList tiles;
    // The file test needs the ":/" form of the resource path while the view gets it with "qrc" in
    // front: for the code cash, ":/assets/images/cash.webp" becomes
    // "qrc:/assets/images/cash.webp".
    for (const auto &method : paymentMethods_) {
        // A method without its picture shows a generic icon instead.
        const QString picture = QStringLiteral(":/assets/images/") + method.lowerCode() + QStringLiteral(".webp");
        tiles.append(QVariantMap{{QStringLiteral("code"), method.code.value_or(QString())},
                                 {QStringLiteral("label"), method.label.value_or(QString())},
                                 {QStringLiteral("picture"), QFile::exists(picture) ? QStringLiteral("qrc") + picture : QString()},
                                 {QStringLiteral("selected"), isMethodSelected(method)},
                                 {QStringLiteral("enabled"), isMethodEnabled(method)}});
    }
    return tiles;
}

// Returns the connection so that the caller can end it; otherwise it lasts as long as the
// controller.
QMetaObject::Connection BillingController::watchTotalsForPoints()
{
    // Every recalculation of the totals: the points line refits and the earned points follow.
    return connect(this, &BillingController::pointsRefreshRequested, this, [this] {
        // The points line is refitted first, because the balance computed next depends on what the
        // payment lines add up to.
        updatePointsLineAmount();
        checkBalance();
        calculateEarnedPoints();
    });
}

} // namespace orvek
