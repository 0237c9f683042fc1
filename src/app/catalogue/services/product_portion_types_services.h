#pragma once

#include "catalogue/models/product_portion_types_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads and writes of "product_portion_types": the portion types a product offers.
class ProductPortionTypesServices
{
public:
    explicit ProductPortionTypesServices(BackendClient &client);
    QCoro::Task<std::optional<QList<ProductPortionTypesModel>>> fetchProductPortionTypes(QString productId) const;
    // Makes the product offer exactly these portion types (none default, all active);
    // an empty list removes them all. True when done; failures are logged and reported.
    QCoro::Task<bool> upsertProductPortionTypes(QStringList portionTypeIds, QString productId) const;

private:
    BackendClient *client_;
};

} // namespace orvek
