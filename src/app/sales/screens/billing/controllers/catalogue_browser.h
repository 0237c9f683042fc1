#pragma once

#include "core/assign_property.h"
#include "sales/screens/billing/controllers/catalogue_reads.h"
#include "sales/screens/billing/models/catalogue_index.h"
#include "sales/screens/billing/models/catalogue_tiles_model.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

class BillingModeController;

// The catalogue the order is assembled from: the store's active products, their
// categories and taxes, the price lists and portions, what the catalogue panel
// shows of them (search text, chosen category, tiles), and their loading. Each
// property has its own signal; a loaded list announces itself whenever it lands.
class CatalogueBrowser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(QVariantList filteredProducts READ filteredProductsVariant NOTIFY filteredProductsChanged)
    Q_PROPERTY(orvek::CatalogueTilesModel *catalogueTiles READ catalogueTiles CONSTANT)
    Q_PROPERTY(QVariantList categories READ categoriesVariant NOTIFY categoriesChanged)
    Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId WRITE setSelectedCategoryId NOTIFY
                   selectedCategoryIdChanged)
    Q_PROPERTY(QVariantList priceLists READ priceListsVariant NOTIFY priceListsChanged)
    Q_PROPERTY(QVariant selectedPriceList READ selectedPriceListVariant NOTIFY selectedPriceListChanged)
    // Price lists exist and restaurant billing is on.
    Q_PROPERTY(bool shouldShowPriceList READ shouldShowPriceList NOTIFY shouldShowPriceListChanged)
    Q_PROPERTY(bool isLoadingCategories READ isLoadingCategories NOTIFY isLoadingCategoriesChanged)
    Q_PROPERTY(bool isLoadingProducts READ isLoadingProducts NOTIFY isLoadingProductsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    // A read left unset in `reads` loads nothing; without billing modes no price
    // list is offered.
    CatalogueBrowser(CatalogueReads reads, BillingModeController *billingModes, QObject *parent = nullptr);

    // The active products of the last load, as they came.
    const QList<ProductModel> &products() const { return products_; }
    // The unfiltered catalogue: a copy of products made after every load.
    const QList<ProductModel> &catalogueProducts() const { return catalogueProducts_; }
    const QList<ProductModel> &filteredProducts() const { return filteredProducts_; }
    QVariantList filteredProductsVariant() const;
    // The catalogue panel's tiles: filteredProducts as a list model.
    CatalogueTilesModel *catalogueTiles() const { return tiles_; }
    const QList<CategoriesModel> &categories() const { return categories_; }
    QVariantList categoriesVariant() const;
    QString selectedCategoryId() const { return selectedCategoryId_; }
    void setSelectedCategoryId(const QString &id);
    const QList<TaxsettingsModel> &taxes() const { return taxes_; }
    const QList<PriceListModel> &priceLists() const { return priceLists_; }
    QVariantList priceListsVariant() const;
    const std::optional<PriceListModel> &selectedPriceList() const { return selectedPriceList_; }
    QVariant selectedPriceListVariant() const;
    void setSelectedPriceList(PriceListModel priceList);
    // The loaded price list with this id.
    const PriceListModel *priceListById(const QString &id) const;
    bool shouldShowPriceList() const;
    const QList<ProductPortionModel> &portions() const { return portions_; }
    bool isLoadingCategories() const { return isLoadingCategories_; }
    bool isLoadingProducts() const { return isLoadingProducts_; }
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);

    // The first active product carrying exactly this code; an empty code names none.
    const ProductModel *findProductByCode(const QString &code) const;
    const ProductModel *findProductById(const QString &id) const;
    // The whole catalogue is shown again, unfiltered.
    void showAll();

    // --- loading ---
    // Categories first; taxes and products once they have come back, whatever came.
    QCoro::Task<> fetchCategories();
    QCoro::Task<> fetchTaxes();
    QCoro::Task<> fetchProducts();
    QCoro::Task<> fetchPriceList();
    QCoro::Task<> fetchPortions();
    // The catalogue and the shown products become the loaded products.
    void addProducts();
    // Loaded lists applied as the loaders apply them (the loaders' second half).
    void applyCategories(std::optional<QList<CategoriesModel>> list);
    void applyTaxes(std::optional<QList<TaxsettingsModel>> list);
    void applyProducts(std::optional<QList<ProductModel>> list);
    void applyPriceLists(std::optional<QList<PriceListModel>> list);
    void applyPortions(std::optional<QList<ProductPortionModel>> list);

    // Reads a product's portion types; nothing when the read failed (logged) or is unset.
    QCoro::Task<std::optional<QList<ProductPortionTypesModel>>> fetchProductPortionTypes(QString productId);
    // A product's prices in a price list; nothing when the read is unset. A failure reaches the caller.
    QCoro::Task<std::optional<QList<ProductPricesModel>>> productPrices(QString productId,
                                                                       std::optional<QString> priceListId);

signals:
    void filteredProductsChanged();
    void categoriesChanged();
    void selectedCategoryIdChanged();
    void priceListsChanged();
    void selectedPriceListChanged();
    void shouldShowPriceListChanged();
    void isLoadingCategoriesChanged();
    void isLoadingProductsChanged();
    void searchTextChanged();

private:
    void setLoadingCategories(bool on);
    void setLoadingProducts(bool on);
    // shouldShowPriceList without its warning.
    bool offersPriceList() const;
    // Runs a read (a failure is logged and reads as no list) and applies what it gave.
    template<class T>
    QCoro::Task<> loadList(std::function<ListRead<T>()> read, const char *failure,
                           void (CatalogueBrowser::*apply)(std::optional<QList<T>>));

    CatalogueReads reads_;
    QPointer<BillingModeController> billingModes_;
    QList<ProductModel> products_, catalogueProducts_, filteredProducts_;
    CatalogueIndex productIndex_; // positions in products_
    QList<CategoriesModel> categories_;
    QString selectedCategoryId_;
    QList<TaxsettingsModel> taxes_;
    QList<PriceListModel> priceLists_;
    std::optional<PriceListModel> selectedPriceList_;
    QList<ProductPortionModel> portions_;
    bool isLoadingCategories_ = false, isLoadingProducts_ = false;
    quint64 productReadsStarted_ = 0;
    CatalogueTilesModel *tiles_ = nullptr;
    QString searchText_;
};

} // namespace orvek
