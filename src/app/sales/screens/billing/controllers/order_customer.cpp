/*
 * Attaches a customer to the order and keeps the record, the membership and the earned points in
 * step. A member code leads to a membership, its customer id and the customer record, and ends in
 * attach, which also starts the loyalty update; detach clears these again with the points payment.
 * The reads are coroutines, so the object may be gone or the customer replaced when they resume:
 * the ones here that write state check for that after waiting. Names for held orders are cached
 * apart, by id.
 */
#include "sales/screens/billing/controllers/order_customer.h"

#include "core/session/session.h"
#include "core/translations/app_translations.h"
#include "sales/screens/billing/controllers/order_payment.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

OrderCustomer::OrderCustomer(BackendClient *client, Parts parts, Screen screen, QObject *parent)
    : QObject(parent), parts_(parts), screen_(std::move(screen)), client_(client)
{
    if (client) {
        customers_.emplace(*client);
        memberships_.emplace(*client);
    }
    // A changed earning base recalculates the points, so Parts must carry a payment: it is used
    // without a null test here and in detach.
    connect(parts_.payment, &OrderPayment::earningBaseChanged, this, [this] { calculateEarnedPoints(); });
}

QVariant OrderCustomer::selectedCustomerVariant() const
{
    return selectedCustomer_ ? QVariant::fromValue(*selectedCustomer_) : QVariant();
}

QVariant OrderCustomer::loyaltyMembershipVariant() const
{
    return loyaltyMembership_ ? QVariant::fromValue(*loyaltyMembership_) : QVariant();
}

qint64 OrderCustomer::pointsBalance() const
{
    return loyaltyMembership_ ? loyaltyMembership_->pointsBalance.value_or(0) : 0;
}

void OrderCustomer::setSelectedCustomer(std::optional<CustomerModel> customer)
{
    selectedCustomer_ = std::move(customer);
    emit selectedCustomerChanged();
}

// The signals go out in the order id, names, record: a listener to customerIdChanged still reads
// the former record, one to selectedCustomerChanged sees everything. An id without a record, or a
// record without a name, leaves the known names alone.
void OrderCustomer::setCustomer(const QString &id, std::optional<CustomerModel> customer)
{
    setCustomerId(id);
    if (customer && !id.isEmpty() && !customer->nameText().isEmpty())
        rememberName(id, customer->nameText());
    setSelectedCustomer(std::move(customer));
}

void OrderCustomer::setLoyaltyMembership(std::optional<LoyaltyMembershipsModel> membership)
{
    loyaltyMembership_ = std::move(membership);
    emit loyaltyMembershipChanged();
}

void OrderCustomer::dropLoyalty()
{
    // setLoyaltyMembership signals on every write, so without this test an order that had no
    // membership would announce a change.
    if (loyaltyMembership_)
        setLoyaltyMembership(std::nullopt);
    setEarnedPoints(0);
}

void OrderCustomer::attach(const CustomerModel &customer)
{
    if (!screen_.requireRight(QStringLiteral("pos.customer.attach")))
        return;
    setCustomer(customer.idText(), customer);
    screen_.changed();
    updateLoyalty(); // the points the customer holds and earns follow at once
}

void OrderCustomer::detach()
{
    dropLoyalty();
    parts_.payment->dropPoints();
    setCustomer(QString(), std::nullopt);
    screen_.changed();
    // Points belong to the customer: without one they cannot pay.
    parts_.payment->removePaymentLinesOfCode(QStringLiteral("points"));
}

QCoro::Task<> OrderCustomer::attachByCode(QString code)
{
    // Asked before the first read, so a refused member causes no backend call.
    if (!screen_.requireRight(QStringLiteral("pos.customer.attach")))
        co_return;
    // A code or a customer not found: the not-found sound and which one.
    const auto notFound = [this](const QString &text) {
        screen_.sound(false);
        screen_.toast(text);
    };
    QPointer<OrderCustomer> self(this);
    try {
        auto read = membershipByCode(code);
        const std::optional<LoyaltyMembershipsModel> found = co_await read;
        if (!self)
            co_return;
        if (!found) {
            notFound(trKey(QStringLiteral("membership_not_found")));
            co_return;
        }
        const QString customerId = found->customerId.value_or(QString());
        if (customerId.isEmpty()) {
            qWarning().noquote() << "Invalid customer ID";
            co_return;
        }
        auto lookup = customerById(customerId);
        const std::optional<CustomerModel> customer = co_await lookup;
        if (!self)
            co_return;
        if (!customer) {
            notFound(trKey(QStringLiteral("customer_not_found")));
            co_return;
        }
        attach(*customer);
        screen_.sound(true);
        screen_.toast(trParams(QStringLiteral("customer_selected"), {{QStringLiteral("name"), customer->nameText()}}));
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error handling customer code: " << error.what();
    }
}

QCoro::Task<> OrderCustomer::attachInBackground(QString id)
{
    QPointer<OrderCustomer> self(this);
    try {
        auto lookup = customerById(id);
        const std::optional<CustomerModel> customer = co_await lookup;
        // customerId must already be this id when the read starts. If customer B is attached while
        // A is being read, A's record is dropped here.
        if (!self || !customer || customerId_ != id)
            co_return;
        setSelectedCustomer(customer);
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error attaching the bill's customer:" << error.what();
    }
}

void OrderCustomer::rememberName(const QString &id, const QString &name)
{
    // An unknown id reads as empty text too, so contains tells it from a known id with an empty
    // name. A different name overwrites, which also replaces an id that fetchName stored as its
    // own name.
    if (customerNames_.value(id).toString() == name && customerNames_.contains(id))
        return;
    customerNames_.insert(id, name);
    emit customerNamesChanged();
}

QCoro::Task<std::optional<CustomerModel>> OrderCustomer::customerById(QString id) const
{
    if (id.isEmpty() || !customers_)
        co_return std::nullopt;
    try {
        auto read = customers_->getCustomerDetailsById(id);
        const auto found = co_await read;
        if (found && !found->isEmpty())
            co_return found->first();
    } catch (const std::exception &error) {
        // A failed read ends as no customer, so callers cannot tell it from an unknown id;
        // attachByCode reports both as not found.
        qWarning().noquote() << "Error in _getCustomerById: " << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<LoyaltyMembershipsModel>> OrderCustomer::membershipOf(QString customerId) const
{
    if (customerId.isEmpty() || !memberships_)
        co_return std::nullopt;
    try {
        auto read = memberships_->getLoyaltyMembershipDetailsByCustomerId(customerId);
        const auto found = co_await read;
        if (found && !found->isEmpty())
            co_return found->first();
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error fetching loyalty for customer: " << error.what();
    }
    co_return std::nullopt;
}

// Catches nothing itself: a failed read is thrown on to attachByCode, which logs it instead of
// reporting an unknown code.
QCoro::Task<std::optional<LoyaltyMembershipsModel>> OrderCustomer::membershipByCode(QString code) const
{
    if (!memberships_)
        co_return std::nullopt;
    auto read = memberships_->getLoyaltyMembershipDetailsById(code);
    const auto found = co_await read;
    if (found && !found->isEmpty())
        co_return found->first();
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> OrderCustomer::storeHasEarnRule() const
{
    // No value means unknown, as opposed to false, which means the store has no active rule.
    if (!memberships_)
        co_return std::nullopt;
    auto read = memberships_->hasActiveEarnRule();
    co_return co_await read;
}

QCoro::Task<double> OrderCustomer::pointsEarnedOn(QString storeId, Money amount) const
{
    if (!memberships_)
        co_return 0.0;
    auto calculate = memberships_->calculateEarnedPoints(storeId, amount);
    co_return co_await calculate;
}

QCoro::Task<> OrderCustomer::fetchName(QString id)
{
    // Skips ids already named and ids still being read, so repeated requests for one customer
    // share a single read.
    if (id.isEmpty() || customerNames_.contains(id) || nameLookups_.contains(id))
        co_return;
    QPointer<OrderCustomer> self(this);
    nameLookups_.insert(id);
    // The id serves as the name until a better one is found, and is stored on failure as well: for
    // an unknown "c7" the map gets "c7" under "c7", and the test above then stops further reads.
    QString name = id;
    try {
        auto lookup = customerById(id);
        const std::optional<CustomerModel> customer = co_await lookup;
        if (customer && !customer->nameText().isEmpty())
            name = customer->nameText();
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error fetching customer name: " << error.what();
    }
    if (!self)
        co_return;
    nameLookups_.remove(id);
    customerNames_.insert(id, name);
    emit customerNamesChanged();
}

} // namespace orvek
