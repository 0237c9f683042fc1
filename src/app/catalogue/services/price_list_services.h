#pragma once

#include "catalogue/models/price_list_model.h"
#include "catalogue/services/catalogue_writes.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads and writes of the store's "price_lists". Writes answer nothing on success,
// {"code": ...} or {"name": ...} for a code or name in use, else {"_general": ...}.
class PriceListServices
{
public:
    explicit PriceListServices(BackendClient &client);
    // The signed-in store's lists by name; narrowed to names containing the text when
    // one is given and not empty. Without a signed-in store no list matches.
    QCoro::Task<std::optional<QList<PriceListModel>>> fetchPriceLists(std::optional<QString> name = std::nullopt) const;
    QCoro::Task<std::optional<CatalogueWriteAnswer>> createPriceList(PriceListModel priceList) const;
    QCoro::Task<std::optional<CatalogueWriteAnswer>> updatePriceList(PriceListModel priceList) const;
    QCoro::Task<bool> deletePriceList(QString id) const;

private:
    BackendClient *client_;
};

} // namespace orvek
