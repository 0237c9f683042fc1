#pragma once

#include "core/controller.h"
#include "core/session/session.h"
#include "core/image/image_sources.h"
#include "core/image/picture_address.h"
#include "core/storages/saved_printer.h"
#include "catalogue/services/categories_services.h"
#include "catalogue/services/price_list_services.h"
#include "catalogue/screens/create_product/controllers/product_label_printer.h"
#include "catalogue/screens/create_product/models/portion_price_grid.h"
#include "catalogue/services/product_portion_services.h"
#include "catalogue/services/product_portion_types_services.h"
#include "catalogue/services/product_prices_services.h"
#include "catalogue/services/products_service.h"
#include "store/services/taxsettings_service.h"
#include "platform/camera/camera_picker.h"

#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace orvek {

class BackendClient;

// The product editor of "/create-product": a new product (no argument), the edit
// of a product (a ProductModel with an id) or a new one prefilled from a copy (a
// ProductModel without one). It loads the store's taxes and categories and, with
// restaurant billing on, its portion types, price lists and saved printers with
// the product's own portion prices and kitchen printers; saving writes the product
// and then those, and closes the route with true.
class CreateProductController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateProductBinding")
    Q_PROPERTY(bool hasProductId READ hasProductId NOTIFY productChanged)
    Q_PROPERTY(QString barcode READ barcode WRITE setBarcode NOTIFY barcodeChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString sku READ sku WRITE setSku NOTIFY skuChanged)
    Q_PROPERTY(QString priceText READ priceText WRITE setPriceText NOTIFY priceTextChanged)
    Q_PROPERTY(QString sellPriceText READ sellPriceText WRITE setSellPriceText NOTIFY sellPriceTextChanged)
    Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId NOTIFY selectedCategoryIdChanged)
    Q_PROPERTY(QString selectedCategoryName READ selectedCategoryName NOTIFY selectedCategoryIdChanged)
    Q_PROPERTY(QString selectedTaxId READ selectedTaxId NOTIFY selectedTaxIdChanged)
    Q_PROPERTY(QString selectedTaxName READ selectedTaxName NOTIFY selectedTaxIdChanged)
    Q_PROPERTY(double taxRate READ taxRate NOTIFY taxRateChanged)
    // Picker rows: {"id", "label"}.
    Q_PROPERTY(QVariantList categoryOptions READ categoryOptions NOTIFY categoriesChanged)
    Q_PROPERTY(QVariantList taxOptions READ taxOptions NOTIFY taxesChanged)
    Q_PROPERTY(QVariantList portionOptions READ portionOptions NOTIFY portionsChanged)
    Q_PROPERTY(QVariantList selectedPortions READ selectedPortions NOTIFY portionsChanged)
    Q_PROPERTY(QVariantList priceListOptions READ priceListOptions NOTIFY priceListsChanged)
    Q_PROPERTY(bool hasPortionTypes READ hasPortionTypes NOTIFY portionsChanged)
    Q_PROPERTY(int gridRevision READ gridRevision NOTIFY gridChanged)
    Q_PROPERTY(bool isQuantityBased READ isQuantityBased WRITE setQuantityBased NOTIFY isQuantityBasedChanged)
    // The picture as the screen shows it: a stored picture's address, or a picked file's path.
    Q_PROPERTY(QString imagePath READ imageShown NOTIFY imagePathChanged)
    Q_PROPERTY(bool imageIsStored READ imageIsStored NOTIFY imagePathChanged)
    // Gallery and camera for a new picture; a picked picture becomes `imagePath`.
    Q_PROPERTY(orvek::ImagePicker *imagePicker READ imagePicker CONSTANT)
    Q_PROPERTY(QString barcodeError READ barcodeError NOTIFY barcodeErrorChanged)
    // Under the barcode of a copy while it still has its source's barcode, which
    // the backend will refuse as one in use.
    Q_PROPERTY(QString barcodeHint READ barcodeHint NOTIFY barcodeHintChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    // The form's own checks, by field: "category", "barcode", "name", "tax", "price".
    Q_PROPERTY(QVariantMap fieldErrors READ fieldErrors NOTIFY fieldErrorsChanged)
    // Shown above the buttons when the product was saved but its rows were not.
    Q_PROPERTY(QString saveProblem READ saveProblem NOTIFY saveProblemChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool sendToKitchen READ sendToKitchen WRITE setSendToKitchen NOTIFY sendToKitchenChanged)
    Q_PROPERTY(bool isRestaurantDataLoading READ isRestaurantDataLoading NOTIFY isRestaurantDataLoadingChanged)
    Q_PROPERTY(bool isRestaurantMode READ isRestaurantMode NOTIFY isRestaurantModeChanged)
    // {"number", "name", "detail", "mapped"} per saved printer, in priority order.
    Q_PROPERTY(QVariantList printerRows READ printerRows NOTIFY printersChanged)
    // The tab on show: 0 General, 1 Portion, 2 Restaurant.
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    // The "Print Labels" dialog's work, for a product with an id.
    Q_PROPERTY(orvek::ProductLabelPrinter *labels READ labels CONSTANT)
public:
    static constexpr const char *kNoTaxId = "00000000-0000-0000-0000-000000000000";
    static constexpr const char *kFollowUpsFailed =
        "Product saved, but its portions, prices or printers were not. Press Update to try again.";
    // Translation key of the price field's message for what is not a price.
    static constexpr const char *kInvalidPrice = "enter_valid_price";
    // Names the largest price a product may have (moneybounds::kLargestPrice), which the till sells too.
    static QString priceOutOfRange();

    CreateProductController(BackendClient &client, std::unique_ptr<CameraPicker> camera, QVariant argument = {},
                            QObject *parent = nullptr);
    ~CreateProductController() override;

    void onInit() override;

    bool hasProductId() const { return product_ && product_->id && !product_->id->isEmpty(); }
    std::optional<QString> productId() const { return hasProductId() ? product_->id : std::nullopt; }
    ProductLabelPrinter *labels() { return &labels_; }
    QString barcode() const { return barcode_; }
    void setBarcode(const QString &text);
    QString name() const { return name_; }
    void setName(const QString &text);
    QString sku() const { return sku_; }
    void setSku(const QString &text);
    QString priceText() const { return priceText_; }
    void setPriceText(const QString &text);
    QString sellPriceText() const { return sellPriceText_; }
    void setSellPriceText(const QString &text);
    QString selectedCategoryId() const { return selectedCategoryId_; }
    QString selectedCategoryName() const;
    QString selectedTaxId() const { return selectedTaxId_; }
    QString selectedTaxName() const;
    double taxRate() const { return taxRate_.toDouble(); }
    QVariantList categoryOptions() const;
    QVariantList taxOptions() const;
    QVariantList portionOptions() const;
    QVariantList selectedPortions() const;
    QVariantList priceListOptions() const;
    bool hasPortionTypes() const { return !portionTypes_.isEmpty(); }
    int gridRevision() const { return gridRevision_; }
    bool isQuantityBased() const { return isQuantityBased_; }
    void setQuantityBased(bool quantityBased);
    QString imagePath() const { return imagePath_; }
    QString imageShown() const { return imageIsStored() ? pictureAddress(imagePath_) : imagePath_; }
    bool imageIsStored() const { return isStoredImageUrl(imagePath_); }
    ImagePicker *imagePicker() { return &imagePicker_; }
    QString barcodeError() const { return barcodeError_; }
    QString barcodeHint() const;
    QString nameError() const { return nameError_; }
    QVariantMap fieldErrors() const { return fieldErrors_; }
    QString saveProblem() const { return saveProblem_; }
    bool isSaving() const { return isSaving_; }
    bool isActive() const { return isActive_; }
    void setActive(bool active);
    bool sendToKitchen() const { return sendToKitchen_; }
    void setSendToKitchen(bool send);
    bool isRestaurantDataLoading() const { return isRestaurantDataLoading_; }
    bool isRestaurantMode() const { return isRestaurantMode_; }
    QVariantList printerRows() const;
    int currentTab() const { return currentTab_; }
    void setCurrentTab(int tab);
    const QList<ProductPrinterMappingModel> &printerMappings() const { return printerMappings_; }
    QStringList selectedPortionIds() const { return selectedPortionIds_; }

    Q_INVOKABLE void selectCategory(const QString &categoryId);
    Q_INVOKABLE void selectTax(const QString &taxId);
    Q_INVOKABLE void addPortion(const QString &portionTypeId);
    Q_INVOKABLE void removePortion(const QString &portionTypeId);
    // The grid's cells; `withTax` picks the price-with-tax cell.
    Q_INVOKABLE QString cellText(const QString &portionTypeId, const QString &priceListId, bool withTax) const;
    Q_INVOKABLE void typeCell(const QString &portionTypeId, const QString &priceListId, bool withTax, const QString &text);
    // The cell's check: "" when it passes (an empty cell is marked without a text).
    Q_INVOKABLE bool cellHasError(const QString &portionTypeId, const QString &priceListId) const;
    Q_INVOKABLE QString cellError(const QString &portionTypeId, const QString &priceListId) const;
    Q_INVOKABLE bool hasCell(const QString &portionTypeId, const QString &priceListId) const;
    Q_INVOKABLE void removeImage();
    Q_INVOKABLE bool isPrinterMapped(int printerNumber) const;
    Q_INVOKABLE void togglePrinterSelection(int printerNumber);
    // The save buttons: ignored while a save runs.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

    QCoro::Task<> saveProduct();
    QCoro::Task<> updateBarcodeForCategory(QString categoryId);
    // Done once the first loads (and, in restaurant mode, the restaurant data) are in.
    bool isLoaded() const { return loadsPending_ == 0 && !isRestaurantDataLoading_; }

    static bool isStoredImageUrl(const QString &text);

signals:
    void productChanged();
    void barcodeChanged();
    void nameChanged();
    void skuChanged();
    void priceTextChanged();
    void sellPriceTextChanged();
    void selectedCategoryIdChanged();
    void selectedTaxIdChanged();
    void taxRateChanged();
    void categoriesChanged();
    void taxesChanged();
    void portionsChanged();
    void priceListsChanged();
    void gridChanged();
    void isQuantityBasedChanged();
    void imagePathChanged();
    void barcodeErrorChanged();
    void barcodeHintChanged();
    void nameErrorChanged();
    void fieldErrorsChanged();
    void saveProblemChanged();
    void isSavingChanged();
    void isActiveChanged();
    void sendToKitchenChanged();
    void isRestaurantDataLoadingChanged();
    void isRestaurantModeChanged();
    void printersChanged();
    void currentTabChanged();
    void loaded();

private:
    enum class LastEdited { price, sell };

    void fillFormData(const ProductModel &product);
    QCoro::Task<> fetchCategories();
    QCoro::Task<> fetchTaxes();
    QCoro::Task<> checkRestaurantMode();
    QCoro::Task<> initializeRestaurantData();
    QCoro::Task<> fetchExistingPortionData();
    void initializeCellsForPortion(const QString &portionTypeId);
    void syncPrices();
    void setTaxRate(double ratePercent);
    // The complaint under a price field, or empty when the text is a price a product may have.
    static QString priceProblem(const QString &text);
    bool validateGeneral();
    bool validateGrid(bool emptyCellsFail);
    QCoro::Task<bool> writeRestaurantRows(QString productId);
    void loadDone();

    void writePriceText(const QString &text);
    void writeSellPriceText(const QString &text);
    void setBarcodeError(const QString &error);
    void setNameError(const QString &error);
    void setFieldErrors(const QVariantMap &errors);
    void setSaveProblem(const QString &problem);
    void setSaving(bool saving);
    void setImagePath(const QString &path);
    void setRestaurantDataLoading(bool loading);
    void clearFieldError(const char *field);

    ProductServices products_;
    CategoriesServices categoriesService_;
    TaxsettingsService taxes_;
    PriceListServices priceListService_;
    ProductPortionServices portionService_;
    ProductPricesServices prices_;
    ProductPortionTypesServices productPortions_;
    ImagePicker imagePicker_;
    QVariant argument_;

    std::optional<ProductModel> product_;
    ProductLabelPrinter labels_;
    QString barcode_, name_, sku_, priceText_, sellPriceText_;
    QString selectedCategoryId_, selectedTaxId_;
    PercentRate taxRate_;
    QList<CategoriesModel> categories_;
    QList<TaxsettingsModel> taxList_;
    QList<ProductPortionModel> portionTypes_;
    QList<PriceListModel> priceLists_;
    QStringList selectedPortionIds_;
    PortionPriceGrid grid_;
    QVariantMap gridErrors_;
    int gridRevision_ = 0;
    bool isQuantityBased_ = true;
    QString imagePath_;
    QString barcodeError_, nameError_;
    QVariantMap fieldErrors_;
    QString saveProblem_;
    bool isSaving_ = false;
    bool isActive_ = true;
    bool sendToKitchen_ = true;
    bool isRestaurantDataLoading_ = true;
    bool isRestaurantMode_ = false;
    QList<SavedPrinter> savedPrinters_;
    QList<ProductPrinterMappingModel> printerMappings_;
    int currentTab_ = 0;
    LastEdited lastEdited_ = LastEdited::price;
    int loadsPending_ = 0;
};

} // namespace orvek
