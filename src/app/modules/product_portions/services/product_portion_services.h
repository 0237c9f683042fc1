#pragma once

#include "modules/product_portions/models/product_portion_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads of the store's "portion_types".
class ProductPortionServices
{
public:
    explicit ProductPortionServices(BackendClient &client);
    // The stored store's portion types by sort order; narrowed to labels containing
    // the text when one is given and not empty.
    QCoro::Task<std::optional<QList<ProductPortionModel>>> fetchPortions(std::optional<QString> label = std::nullopt) const;

private:
    BackendClient *client_;
};

} // namespace orvek
