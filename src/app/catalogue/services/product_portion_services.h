#pragma once

#include "catalogue/models/product_portion_model.h"
#include "catalogue/services/catalogue_writes.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads and writes of the store's "portion_types". Writes answer nothing on
// success, {"code": ...} or {"label": ...} for a code or label in use, else
// {"_general": ...}.
class ProductPortionServices
{
public:
    explicit ProductPortionServices(BackendClient &client);
    // The signed-in store's portion types by sort order; narrowed to labels containing
    // the text when one is given and not empty.
    QCoro::Task<std::optional<QList<ProductPortionModel>>> fetchPortions(std::optional<QString> label = std::nullopt) const;
    QCoro::Task<std::optional<CatalogueWriteAnswer>> createPortion(ProductPortionModel portion) const;
    QCoro::Task<std::optional<CatalogueWriteAnswer>> updatePortion(ProductPortionModel portion) const;
    QCoro::Task<bool> deletePortion(QString id) const;

private:
    BackendClient *client_;
};

} // namespace orvek
