#pragma once

#include "core/assign_property.h"
#include "customers/models/customer_model.h"
#include "customers/models/loyalty_memberships_model.h"
#include "customers/services/customer_service.h"
#include "customers/services/loyalty_memberships_services.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace orvek {

class OrderAmounts;
class OrderContext;
class OrderPayment;

// The customer of the order: who is attached (by member code, from the picker
// or with a stored bill), their loyalty membership, the points the sale earns,
// and the names of the customers the held orders name. Each property has its
// own signal, sent only when its value changed; the customer and membership
// records announce every write.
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
    // What the customer's actions read and change of the order besides the customer.
    struct Parts
    {
        OrderContext *context = nullptr;
        OrderAmounts *amounts = nullptr;
        // The points payment line leaves with the customer; its amount is earned on.
        OrderPayment *payment = nullptr;
    };
    // What the sales screen's controller does around the customer's changes.
    struct Screen
    {
        // False, with the refusal shown, when the member may not attach a customer.
        std::function<bool(const QString &code)> requireRight;
        std::function<void(const QString &text)> toast;
        // The add sound for a member code found, the not-found sound otherwise.
        std::function<void(bool found)> sound;
        // The order changed: the held-order auto-save follows.
        std::function<void()> changed;
        // The picker (false), or the attached customer's details (true).
        std::function<void(bool details)> openSheet;
    };

    // Without a backend client every read answers nothing.
    OrderCustomer(BackendClient *client, Parts parts, Screen screen, QObject *parent = nullptr);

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
    QCoro::Task<double> pointsEarnedOn(QString storeId, Money amount) const;
    // Resolves a held order's customer id into customerNames, once per id; an id
    // whose customer cannot be found shows as itself.
    QCoro::Task<> fetchName(QString id);
    Q_INVOKABLE void requestName(const QString &id) { fetchName(id); }

    // Sets the id, then the record, and saves the order; its loyalty follows at once.
    void attach(const CustomerModel &customer);
    // Drops the customer, its membership and points, and the points payment line.
    Q_INVOKABLE void detach();
    // Attaches the customer of a loyalty member code typed or scanned at the till.
    QCoro::Task<> attachByCode(QString code);
    // The record of the customer id a stored bill names, read in the background;
    // dropped when another customer was attached meanwhile.
    QCoro::Task<> attachInBackground(QString id);
    // The customer picker, and the attached customer's details (the picker when none).
    Q_INVOKABLE void showPicker() { screen_.openSheet(false); }
    Q_INVOKABLE void showDetails() { screen_.openSheet(true); }

    // Loyalty (order_customer_loyalty.cpp). Follows the attached customer: their
    // membership and the points the sale earns.
    QCoro::Task<> updateLoyalty();
    QCoro::Task<> calculateEarnedPoints();
    // What the sale earns points on: the total less its tax and the points redeemed.
    Money earnedPointsEligibleAmount() const;
    // The totals moved while lines exist: the points line refits and the earned
    // points follow.
    void refreshPoints();

signals:
    void customerIdChanged();
    void selectedCustomerChanged();
    void loyaltyMembershipChanged();
    void earnedPointsChanged();
    void storeEarnsPointsChanged();
    void customerNamesChanged();

private:
    void rememberName(const QString &id, const QString &name);

    Parts parts_;
    Screen screen_;
    BackendClient *client_; // its session names the store the points are earned in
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
