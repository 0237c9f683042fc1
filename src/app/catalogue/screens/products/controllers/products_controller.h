#pragma once

#include "core/loading_controller.h"
#include "core/files/file_picker.h"
#include "catalogue/models/category_list_model.h"
#include "catalogue/services/categories_services.h"
#include "catalogue/models/product_list_model.h"
#include "catalogue/services/products_service.h"
#include "store/services/taxsettings_service.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class CategoriesController;

Q_MOC_INCLUDE("catalogue/screens/categories/controllers/categories_controller.h")

// The products screen of "/products": the store's categories as chips, its
// products searched by name or barcode, the editor for a new, edited or copied
// product, deletion, and the bulk upload from a CSV file. Leaving it answers
// true, so the sales screen reloads its catalogue.
class ProductsController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ProductsBinding")
    Q_PROPERTY(orvek::ProductListModel *products READ products CONSTANT)
    Q_PROPERTY(orvek::CategoryListModel *categories READ categories CONSTANT)
    Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId NOTIFY selectedCategoryIdChanged)
    Q_PROPERTY(bool restaurantMode READ restaurantMode NOTIFY restaurantModeChanged)
    // The last answer held products (the filter may still leave none on show).
    Q_PROPERTY(bool hasProducts READ hasProducts NOTIFY hasProductsChanged)
    Q_PROPERTY(QString currencySymbol READ currencySymbol CONSTANT)
    // An import is under way: the bulk upload screen shows its modal progress.
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY isImportingChanged)
    // The categories tab's own controller.
    Q_PROPERTY(orvek::CategoriesController *categoriesController READ categoriesController CONSTANT)
public:
    static constexpr const char *kSampleCsv =
        "Category,Barcode,SKU,Product Name,Tax,Price\nFruits,1001,SKU1001,Apple,10%,115.00";

    ProductsController(ProductServices products, CategoriesServices categories, TaxsettingsService taxes,
                       QVariant argument, std::shared_ptr<FilePicker> csvPicker,
                       CategoriesController *categoriesController = nullptr, QObject *parent = nullptr);

    void onInit() override;

    ProductListModel *products() { return &products_; }
    CategoryListModel *categories() { return &categories_; }
    QString selectedCategoryId() const { return selectedCategory_.value_or(QString()); }
    bool restaurantMode() const { return restaurantMode_; }
    bool isImporting() const { return isImporting_; }
    CategoriesController *categoriesController() const;
    bool hasProducts() const { return !products_.allProducts().isEmpty(); }
    QString currencySymbol() const;
    const QList<TaxsettingsModel> &taxes() const { return taxes_; }
    std::optional<QString> serverSearchText() const { return searchText_; }

    // Categories, then the products (which ends the loading).
    QCoro::Task<> fetchCategories();
    // Only the latest query's answer is shown: an older one arriving late is dropped.
    QCoro::Task<> fetchProducts(bool isClear = false);
    QCoro::Task<> fetchTaxes();
    QCoro::Task<bool> deleteProduct(QString productId);
    QCoro::Task<> downloadSample();
    QCoro::Task<> bulkUpload();

    Q_INVOKABLE void setCategory(const QString &categoryId);
    // The search field's text: filters the shown products at once and asks the
    // backend across all categories.
    Q_INVOKABLE void search(const QString &text) { searchFor(text); }
    QCoro::Task<> searchFor(QString text);
    Q_INVOKABLE void refresh();
    Q_INVOKABLE QString formatPrice(qint64 priceCents) const;
    Q_INVOKABLE void openAddProduct();
    Q_INVOKABLE void editProduct(int row);
    Q_INVOKABLE void copyProduct(int row);
    Q_INVOKABLE void confirmDelete(int row);
    Q_INVOKABLE void openBulkUpload();
    Q_INVOKABLE void downloadSampleCsv() { downloadSample(); }
    Q_INVOKABLE void bulkUploadProducts() { bulkUpload(); }
    Q_INVOKABLE void leave();

    // Where downloaded samples go (tests); by default the documents folder.
    void setSampleFolder(const QString &folder) { sampleFolder_ = folder; }

    // The new product record a copy opens the editor with.
    static ProductModel copyOf(const ProductModel &product);

signals:
    void selectedCategoryIdChanged();
    void restaurantModeChanged();
    void hasProductsChanged();
    void isImportingChanged();
    // The result of an import, for the dialog: its lines, one per entry.
    void bulkUploadCompleted(const QStringList &lines);

private:
    QCoro::Task<> checkRestaurantMode();
    QCoro::Task<> openEditorAndReload(QVariant argument);
    QCoro::Task<> askAndDelete(ProductModel product);
    void setImporting(bool importing);
    void setSelectedCategory(std::optional<QString> id);
    void updateCategoryNames();

    ProductServices productServices_;
    CategoriesServices categoryServices_;
    TaxsettingsService taxService_;
    QVariant argument_;
    std::shared_ptr<FilePicker> csvPicker_;
    QPointer<CategoriesController> categoriesController_;
    ProductListModel products_;
    CategoryListModel categories_;
    QList<TaxsettingsModel> taxes_;
    std::optional<QString> selectedCategory_;
    // The category the next category read opens on, when the store still has it.
    std::optional<QString> categoryToOpen_;
    std::optional<QString> searchText_;
    bool restaurantMode_ = false;
    bool isImporting_ = false;
    int latestProductQuery_ = 0;
    QString sampleFolder_;
};

} // namespace orvek
