#pragma once

#include "store/models/taxsettings_model.h"

#include <QCoroTask>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace orvek {

class BackendClient;

// A refused tax write: {"name": a message for the name field} when the backend
// named the name (a second tax of that name), else {"_general": a message}.
using TaxFieldErrors = QVariantMap;

// Reads and writes of "tax_configurations". No operation raises: failures are
// logged, reported (a name clash only logged) and answered with the empty value.
class TaxsettingsService
{
public:
    explicit TaxsettingsService(BackendClient &client);
    // Every row the member may see, in the backend's order.
    QCoro::Task<std::optional<QList<TaxsettingsModel>>> fetchTaxes() const;
    // The rate is sent as it comes: an integer (qlonglong) as an integer, else as a
    // decimal. Nothing on success.
    QCoro::Task<std::optional<TaxFieldErrors>> createTax(QString name, QVariant rate, bool isDefault) const;
    // Nothing on success; writes only the row of the signed-in store.
    QCoro::Task<std::optional<TaxFieldErrors>> updateTax(QString id, QString name, QVariant rate, bool isDefault) const;
    // False on failure, and when no store is stored ("Store ID not found").
    QCoro::Task<bool> deleteTax(QString id) const;

    static constexpr const char *kNameInUse = "This tax name is already in use.";

private:
    BackendClient *client_;
};

} // namespace orvek
