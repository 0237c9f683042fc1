/*
 * Binds the catalogue reads to one set of services built on a single backend client. Each read is
 * a lambda that forwards to its service and returns that service's task. No fetch starts until a
 * read is called.
 */
#include "sales/screens/billing/controllers/catalogue_reads.h"

#include "catalogue/services/categories_services.h"
#include "catalogue/services/price_list_services.h"
#include "catalogue/services/product_portion_services.h"
#include "catalogue/services/product_portion_types_services.h"
#include "catalogue/services/product_prices_services.h"
#include "catalogue/services/products_service.h"
#include "store/services/taxsettings_service.h"

namespace orvek {

namespace {

// The services the reads go through; shared by the reads, which outlive any one call.
struct CatalogueServices
{
    explicit CatalogueServices(BackendClient &client)
        : categories(client), taxes(client), products(client), priceLists(client), portions(client),
          portionTypes(client), prices(client)
    {}
    CategoriesServices categories;
    TaxsettingsService taxes;
    ProductServices products;
    PriceListServices priceLists;
    ProductPortionServices portions;
    ProductPortionTypesServices portionTypes;
    ProductPricesServices prices;
};

} // namespace

CatalogueReads catalogueReadsFrom(BackendClient &client)
{
    // Every lambda copies this pointer, so the whole set of services stays alive as long as any
    // one read, or a copy of it, does.
    auto s = std::make_shared<const CatalogueServices>(client);
    CatalogueReads reads;
    reads.categories = [s] { return s->categories.fetchCategories(); };
    reads.taxes = [s] { return s->taxes.fetchTaxes(); };
    reads.products = [s] { return s->products.fetchProducts(); };
    reads.priceLists = [s] { return s->priceLists.fetchPriceLists(); };
    reads.portions = [s] { return s->portions.fetchPortions(); };
    // The id is passed on by reference and belongs to the caller; CatalogueBrowser keeps it in its
    // coroutine frame until the read is over.
    reads.productPortionTypes = [s](const QString &productId) {
        return s->portionTypes.fetchProductPortionTypes(productId);
    };
    reads.productPrices = [s](const QString &productId, const std::optional<QString> &priceListId) {
        return s->prices.fetchProductPrices(productId, priceListId);
    };
    return reads;
}

} // namespace orvek
