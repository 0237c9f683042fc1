// The order's bill discount and its customer: the discount dialog, attaching a
// customer by member code or from the picker, detaching, and customer names.
#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/controllers/customer_selection_controller.h"
#include "platform/backend_client/backend_client.h"

#include <QDebug>
#include <QRegularExpression>

namespace orvek {

namespace {

const QString discountDialog = QStringLiteral("sales/screens/billing/views/DiscountDialog.qml");

// What the discount field keeps of a typed value: digits, a point, two decimals.
double discountFieldValue(const QString &text)
{
    static const QRegularExpression kept(QStringLiteral(R"(^\d+\.?\d{0,2})"));
    const QRegularExpressionMatch match = kept.match(text.trimmed());
    return match.hasMatch() ? match.captured().toDouble() : 0.0;
}

} // namespace

// --- discount ---

void BillingController::showDiscountOptions()
{
    openDiscountDialog();
}

QCoro::Task<> BillingController::openDiscountDialog()
{
    if (!requireRight(QStringLiteral("pos.discount.apply")))
        co_return;
    if (lines_->items().isEmpty()) {
        showToast(QStringLiteral("Please add an item"));
        co_return;
    }
    if (amounts_->grandTotal() <= 0) {
        showToast(translated("cannot_apply_discount_zero_total"));
        co_return;
    }
    QVariantMap properties;
    properties.insert(QStringLiteral("billing"), QVariant::fromValue<QObject *>(this));
    properties.insert(QStringLiteral("hasDiscount"), amounts_->discount() > 0);
    // The dialog applies or removes the discount itself through this controller.
    auto dialog = Messenger::instance().openSheet(discountDialog, properties, true);
    co_await dialog;
}

bool BillingController::applyDiscountEntry(bool percentage, const QString &value)
{
    if (!requireRight(QStringLiteral("pos.discount.apply")))
        return false;
    const double entered = discountFieldValue(value);
    if (!(entered > 0)) {
        showToast(translated("valid_amount_msg"));
        return false;
    }
    // A percentage becomes an amount once, from the subtotal of this moment, rounded to cents.
    const Money subtotal = Money::ofDouble(amounts_->subtotal());
    const Money amount = percentage ? ExactAmount::of(subtotal).percent(PercentRate::ofDouble(entered)).rounded()
                                    : Money::ofDouble(entered);
    // More than the goods are worth would leave a bill whose figures do not add up.
    if (amount > subtotal) {
        showToast(trParams(QStringLiteral("discount_above_subtotal"),
                           {{QStringLiteral("amount"), formatCurrency(amounts_->subtotal())}}));
        return false;
    }
    setDiscount(amount.toDouble());
    return true;
}

void BillingController::removeDiscount()
{
    setDiscount(0);
}

// --- customer ---

void BillingController::attachCustomer(const CustomerModel &customer)
{
    if (!requireRight(QStringLiteral("pos.customer.attach")))
        return;
    customer_->setCustomer(customer.idText(), customer);
    triggerAutoSave();
    updateCustomerLoyalty(); // the points the customer holds and earns follow at once
}

void BillingController::detachCustomer()
{
    customer_->dropLoyalty();
    payment_->dropPoints();
    customer_->setCustomer(QString(), std::nullopt);
    triggerAutoSave();
    // Points belong to the customer: without one they cannot pay.
    payment_->removePaymentLinesOfCode(QStringLiteral("points"));
}

QCoro::Task<> BillingController::handleCustomerCode(QString code)
{
    if (!requireRight(QStringLiteral("pos.customer.attach")))
        co_return;
    QPointer<BillingController> self(this);
    try {
        auto read = customer_->membershipByCode(code);
        const std::optional<LoyaltyMembershipsModel> found = co_await read;
        if (!self)
            co_return;
        if (!found) {
            entry_->playNotFoundSound();
            showToast(translated("membership_not_found"));
            co_return;
        }
        const QString customerId = found->customerId.value_or(QString());
        if (customerId.isEmpty()) {
            qWarning().noquote() << "Invalid customer ID";
            co_return;
        }
        auto lookup = getCustomerById(customerId);
        const std::optional<CustomerModel> customer = co_await lookup;
        if (!self)
            co_return;
        if (!customer) {
            entry_->playNotFoundSound();
            showToast(translated("customer_not_found"));
            co_return;
        }
        attachCustomer(*customer);
        entry_->playAddSound();
        showToast(trParams(QStringLiteral("customer_selected"), {{QStringLiteral("name"), customer->nameText()}}));
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error handling customer code: " << error.what();
    }
}

void BillingController::showCustomerSheet()
{
    orvek::showCustomerSheet(this);
}

void BillingController::showSelectedCustomerDialog()
{
    orvek::showSelectedCustomerDialog(this);
}

} // namespace orvek
