#include "sales/screens/billing/controllers/order_customer.h"

#include <QDebug>
#include <QPointer>

namespace orvek {

OrderCustomer::OrderCustomer(BackendClient *client, QObject *parent) : QObject(parent)
{
    if (client) {
        customers_.emplace(*client);
        memberships_.emplace(*client);
    }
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
    if (loyaltyMembership_)
        setLoyaltyMembership(std::nullopt);
    setEarnedPoints(0);
}

void OrderCustomer::rememberName(const QString &id, const QString &name)
{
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
    if (!memberships_)
        co_return std::nullopt;
    auto read = memberships_->hasActiveEarnRule();
    co_return co_await read;
}

QCoro::Task<double> OrderCustomer::pointsEarnedOn(QString storeId, double amount) const
{
    if (!memberships_)
        co_return 0.0;
    auto calculate = memberships_->calculateEarnedPoints(storeId, amount);
    co_return co_await calculate;
}

QCoro::Task<> OrderCustomer::fetchName(QString id)
{
    if (id.isEmpty() || customerNames_.contains(id) || nameLookups_.contains(id))
        co_return;
    QPointer<OrderCustomer> self(this);
    nameLookups_.insert(id);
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
