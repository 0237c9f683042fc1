#pragma once

#include "catalogue/models/categories_model.h"
#include "catalogue/models/price_list_model.h"
#include "catalogue/models/product_portion_model.h"
#include "catalogue/models/product_model.h"
#include "catalogue/models/product_portion_types_model.h"
#include "catalogue/models/product_prices_model.h"
#include "store/models/taxsettings_model.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// A read that gives a list, or nothing when it failed.
template<class T>
using ListRead = QCoro::Task<std::optional<QList<T>>>;

// The catalogue reads the order draws on. By default they are the catalogue
// services on the application's backend client; a read left unset loads nothing.
struct CatalogueReads
{
    std::function<ListRead<CategoriesModel>()> categories;
    std::function<ListRead<TaxsettingsModel>()> taxes;
    std::function<ListRead<ProductModel>()> products;
    std::function<ListRead<PriceListModel>()> priceLists;
    std::function<ListRead<ProductPortionModel>()> portions;
    std::function<ListRead<ProductPortionTypesModel>(const QString &productId)> productPortionTypes;
    std::function<ListRead<ProductPricesModel>(const QString &productId, const std::optional<QString> &priceListId)>
        productPrices;
};

} // namespace orvek

namespace orvek {

class BackendClient;

// The reads through the catalogue and tax services on this client.
CatalogueReads catalogueReadsFrom(BackendClient &client);

} // namespace orvek
