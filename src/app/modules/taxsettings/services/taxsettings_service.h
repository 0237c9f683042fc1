#pragma once

#include "modules/taxsettings/models/taxsettings_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads of "tax_configurations".
class TaxsettingsService
{
public:
    explicit TaxsettingsService(BackendClient &client);
    // Every row the member may see, in the backend's order.
    QCoro::Task<std::optional<QList<TaxsettingsModel>>> fetchTaxes() const;

private:
    BackendClient *client_;
};

} // namespace orvek
