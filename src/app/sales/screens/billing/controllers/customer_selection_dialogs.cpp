// The picker's two sheets: choosing or creating a customer, and the attached
// customer's details.
#include "core/messenger.h"
#include "core/registry.h"
#include "core/utils/date_time_utils.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/controllers/customer_selection_controller.h"
#include "customers/screens/create_customer/controllers/create_customer_controller.h"
#include "customers/services/customer_service.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString pickerSheet = QStringLiteral("sales/screens/billing/views/CustomerSelectionSheet.qml");
const QString detailsSheet = QStringLiteral("sales/screens/billing/views/CustomerSelectionDetails.qml");

QVariantMap detailRow(const char *icon, const char *label, const QString &value)
{
    return {{QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("label"), QString::fromLatin1(label)},
            {QStringLiteral("value"), value}};
}

// Used for rows that appear even without a value; optional rows are left out instead.
QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

// Name and phone are shown in any case, email and tax id when filled. If just the phone has text,
// the result is two rows, the name reading "-". No customer at all is treated as a
// default-constructed one.
QVariantList customerDetailRows(const std::optional<CustomerModel> &customer)
{
    const CustomerModel shown = customer.value_or(CustomerModel{});
    QVariantList rows{detailRow("people", "name", orDash(shown.nameText())),
                      detailRow("dialpad", "phone", orDash(shown.phoneText()))};
    if (!shown.emailText().isEmpty())
        rows.append(detailRow("feedback", "email", shown.emailText()));
    if (!shown.gstinText().isEmpty())
        rows.append(detailRow("receipt", "tax_id", shown.gstinText()));
    return rows;
}

// A membership without a last activity passes an empty string to orDash and so shows "-", while
// the balance is always printed as a number.
QVariantList membershipDetailRows(const LoyaltyMembershipsModel &membership)
{
    const QString lastActivity =
        membership.lastActivityAt ? formatStoreDateTime(*membership.lastActivityAt) : QString();
    return {detailRow("card", "member_code", orDash(membership.memberCodeText())),
            detailRow("tag", "points_balance", QString::number(membership.pointsBalanceValue())),
            detailRow("clock", "last_activity", orDash(lastActivity))};
}

QCoro::Task<> showCustomerSheet(QPointer<BillingController> billing)
{
    if (!billing)
        co_return;
    auto &registry = ControllerRegistry::instance();
    // Registered once: a later opening finds the search, the pages and a form
    // whose create failed just as they were left.
    auto *selection = registry.put(new CustomerSelectionController(CustomerService(billing->client())));
    auto *form = registry.put(new CreateCustomerController(billing->client()));
    // Set on every opening, because the registered controller may remain from an earlier one, and
    // its selectCustomer does nothing without an order.
    selection->setBilling(billing);
    QVariantMap properties;
    properties.insert(QStringLiteral("selection"), QVariant::fromValue<QObject *>(selection));
    properties.insert(QStringLiteral("form"), QVariant::fromValue<QObject *>(form));
    auto sheet = Messenger::instance().openSheet(pickerSheet, properties);
    // Suspends until the sheet closes; billing is not used afterwards, so it needs no second
    // check.
    co_await sheet;
}

QCoro::Task<> showSelectedCustomerDialog(QPointer<BillingController> billing)
{
    if (!billing)
        co_return;
    if (billing->customer()->customerId().isEmpty()) {
        auto picker = showCustomerSheet(billing);
        co_await picker;
        co_return;
    }
    // Copied before the awaits, so the rows describe the customer attached at opening even if the
    // order changes during the lookup.
    const std::optional<CustomerModel> customer = billing->customer()->selectedCustomer();
    auto lookup = billing->customer()->membershipOf(customer ? customer->idText() : QString());
    const std::optional<LoyaltyMembershipsModel> membership = co_await lookup;
    // The order's controller may be destroyed while the lookup or the sheet is awaited, so the
    // pointer is tested again after both.
    if (!billing)
        co_return;
    QVariantMap properties;
    properties.insert(QStringLiteral("customerRows"), customerDetailRows(customer));
    // No membership gives an empty list rather than rows of dashes.
    properties.insert(QStringLiteral("membershipRows"),
                      membership ? membershipDetailRows(*membership) : QVariantList{});
    auto sheet = Messenger::instance().openSheet(detailsSheet, properties);
    const QVariant answer = co_await sheet;
    // Any answer other than "remove" or "change" leaves the order as it is, including an invalid
    // QVariant, whose text is empty.
    const QString choice = answer.toString();
    if (!billing)
        co_return;
    if (choice == QLatin1String("remove")) {
        billing->customer()->detach();
    } else if (choice == QLatin1String("change")) {
        // The present customer is not detached first, so closing the picker without a choice keeps
        // them attached.
        auto picker = showCustomerSheet(billing);
        co_await picker;
    }
}

} // namespace orvek
