#pragma once

#include "customers/models/customer_model.h"

#include <QCoroTask>
#include <QVariantMap>
#include <optional>

namespace orvek {

class BackendClient;

// A refused customer write: {"_general": a message for the whole record}.
using CustomerFieldErrors = QVariantMap;

// The outcome of creating a customer: the row as the backend stored it (with its
// new id), or the refusal.
struct CustomerCreation
{
    std::optional<CustomerModel> customer;
    std::optional<CustomerFieldErrors> errors;
};

// Reads and writes of "customers". Holds nothing but the client; no operation
// raises: failures are logged, reported and answered with the empty value.
class CustomerService
{
public:
    explicit CustomerService(BackendClient &client);

    // The customers whose name, phone or e-mail contains the search text (taken
    // literally, any case), in name order, rows offset..offset + pageSize - 1.
    // A null or empty search adds no condition; nothing on failure.
    QCoro::Task<std::optional<QList<CustomerModel>>> fetchPage(int pageSize, std::optional<QString> search,
                                                               int offset) const;
    // The customer with this id (an empty list when none), or nothing on failure.
    QCoro::Task<std::optional<QList<CustomerModel>>> getCustomerDetailsById(QString customerId) const;
    QCoro::Task<CustomerCreation> createCustomer(CustomerModel customer) const;
    // Nothing on success. Empty texts are not sent, so they never clear a stored
    // value, except the columns named in `cleared`, which are set to null.
    QCoro::Task<std::optional<CustomerFieldErrors>> updateCustomer(CustomerModel customer, QStringList cleared) const;
    QCoro::Task<std::optional<CustomerFieldErrors>> updateCustomer(CustomerModel customer) const
    {
        return updateCustomer(std::move(customer), QStringList());
    }
    QCoro::Task<bool> deleteCustomer(QString customerId) const;

private:
    BackendClient *client_;
};

} // namespace orvek
