#pragma once

#include "modules/create_price_list/models/price_list_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads of the store's "price_lists".
class PriceListServices
{
public:
    explicit PriceListServices(BackendClient &client);
    // The stored store's lists by name; narrowed to names containing the text when
    // one is given and not empty. Without a stored store id no list matches.
    QCoro::Task<std::optional<QList<PriceListModel>>> fetchPriceLists(std::optional<QString> name = std::nullopt) const;

private:
    BackendClient *client_;
};

} // namespace orvek
