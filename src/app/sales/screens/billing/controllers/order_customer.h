#pragma once

#include "sales/screens/billing/controllers/part_property.h"
#include "customers/models/customer_model.h"
#include "customers/services/customer_service.h"
#include "customers/models/loyalty_memberships_model.h"
#include "customers/services/loyalty_memberships_services.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

// The customer of the order: who is attached, their loyalty membership, the
// points the sale earns, and the names of the customers the held orders name.
// Each property has its own signal, sent only when its value changed; the
// customer and membership records announce every write.
class OrderCustomer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(QString customerId READ customerId NOTIFY customerIdChanged)
    Q_PROPERTY(QVariant selectedCustomer READ selectedCustomerVariant NOTIFY selectedCustomerChanged)
    Q_PROPERTY(QVariant loyaltyMembership READ loyaltyMembershipVariant NOTIFY loyaltyMembershipChanged)
    Q_PROPERTY(int earnedPoints READ earnedPoints NOTIFY earnedPointsChanged)
    // False when the store has no active points earning rule: a sale earns nothing.
    Q_PROPERTY(bool storeEarnsPoints READ storeEarnsPoints NOTIFY storeEarnsPointsChanged)
    // Customer names of held orders, by customer id.
    Q_PROPERTY(QVariantMap customerNames READ customerNames NOTIFY customerNamesChanged)

public:
    // Without a backend client every read answers nothing.
    explicit OrderCustomer(BackendClient *client, QObject *parent = nullptr);

    QString customerId() const { return customerId_; }
    const std::optional<CustomerModel> &selectedCustomer() const { return selectedCustomer_; }
    QVariant selectedCustomerVariant() const;
    const std::optional<LoyaltyMembershipsModel> &loyaltyMembership() const { return loyaltyMembership_; }
    QVariant loyaltyMembershipVariant() const;
    // What the attached customer's membership lets them redeem; 0 without one.
    qint64 pointsBalance() const;
    int earnedPoints() const { return earnedPoints_; }
    bool storeEarnsPoints() const { return storeEarnsPoints_; }
    QVariantMap customerNames() const { return customerNames_; }

    void setCustomerId(const QString &id) { assignProperty(this, customerId_, id, &OrderCustomer::customerIdChanged); }
    void setSelectedCustomer(std::optional<CustomerModel> customer);
    // Sets the id, then the record, and remembers the name.
    void setCustomer(const QString &id, std::optional<CustomerModel> customer);
    void setLoyaltyMembership(std::optional<LoyaltyMembershipsModel> membership);
    void setEarnedPoints(int points)
    {
        assignProperty(this, earnedPoints_, points, &OrderCustomer::earnedPointsChanged);
    }
    void setStoreEarnsPoints(bool earns)
    {
        assignProperty(this, storeEarnsPoints_, earns, &OrderCustomer::storeEarnsPointsChanged);
    }
    // No membership and nothing earned: the points leave with the customer or the order.
    void dropLoyalty();

    // The backend's reads; each answers nothing without a client or on failure,
    // which is logged.
    QCoro::Task<std::optional<CustomerModel>> customerById(QString id) const;
    // The customer's first membership, whatever its status.
    QCoro::Task<std::optional<LoyaltyMembershipsModel>> membershipOf(QString customerId) const;
    // The membership carrying a member code typed or scanned at the till.
    QCoro::Task<std::optional<LoyaltyMembershipsModel>> membershipByCode(QString code) const;
    QCoro::Task<std::optional<bool>> storeHasEarnRule() const;
    // Throws when the backend refuses; 0 without a client.
    QCoro::Task<double> pointsEarnedOn(QString storeId, double amount) const;
    // Resolves a held order's customer id into customerNames, once per id; an id
    // whose customer cannot be found shows as itself.
    QCoro::Task<> fetchName(QString id);

signals:
    void customerIdChanged();
    void selectedCustomerChanged();
    void loyaltyMembershipChanged();
    void earnedPointsChanged();
    void storeEarnsPointsChanged();
    void customerNamesChanged();

private:
    void rememberName(const QString &id, const QString &name);

    std::optional<CustomerService> customers_;
    std::optional<LoyaltyMembershipsServices> memberships_;
    QString customerId_;
    std::optional<CustomerModel> selectedCustomer_;
    std::optional<LoyaltyMembershipsModel> loyaltyMembership_;
    int earnedPoints_ = 0;
    bool storeEarnsPoints_ = true; // until a read says otherwise
    QVariantMap customerNames_;
    QSet<QString> nameLookups_; // ids whose name is being read
};

} // namespace orvek
