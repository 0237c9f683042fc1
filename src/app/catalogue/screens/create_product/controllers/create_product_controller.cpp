/*
 * Runs the product editor: it loads the choices, keeps the form and the grid of portion prices,
 * and writes the result. onInit() fills the form from the argument and starts the loads, which
 * finish in any order and report through loadDone(). The price before tax and the price with tax
 * are kept in step by syncPrices(), and a new tax rate passes through setTaxRate() to both the
 * fields and the grid. saveProduct() validates, uploads a picture if needed, writes the product
 * and then, in restaurant mode, the rows that need its id. Coroutines test a QPointer after
 * awaiting before they touch members again.
 */
#include "catalogue/screens/create_product/controllers/create_product_controller.h"
#include "core/utils/name_check.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/router.h"
#include "core/session/session.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "money/money.h"
#include "money/money_bounds.h"
#include "json/ordered_json.h"
#include "catalogue/screens/create_product/models/price_text.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

Q_LOGGING_CATEGORY(lcCreateProduct, "orvek.create_product")

namespace orvek {

namespace {

// Gives every choice list the same shape. A missing id becomes an empty text, and a missing or
// empty label becomes "Unnamed", so the entry stays visible.
QVariantMap productEditorOption(const std::optional<QString> &id, const std::optional<QString> &label)
{
    const QString text = label.value_or(QString());
    return {{QStringLiteral("id"), id.value_or(QString())},
            {QStringLiteral("label"), text.isEmpty() ? QStringLiteral("Unnamed") : text}};
}

// Key of a cell in gridErrors_: portion "p1" and list "l1" give "p1|l1". The code that sets,
// clears and reads an error must build it here, or the entries would not match.
QString productEditorCellKey(const QString &portionTypeId, const QString &priceListId)
{
    return portionTypeId + u'|' + priceListId;
}

} // namespace

// labels_ receives a function instead of an id, so it can ask again later: a new product has no id
// until saveProduct() stores one in product_. The picker takes over ownership of the camera.
CreateProductController::CreateProductController(BackendClient &client, std::unique_ptr<CameraPicker> camera,
                                                 QVariant argument, QObject *parent)
    : Controller(parent), products_(client), categoriesService_(client), taxes_(client), priceListService_(client),
      portionService_(client), prices_(client), productPortions_(client), imagePicker_(std::move(camera)),
      argument_(std::move(argument)), labels_(ProductServices(client), [this] { return productId(); })
{
    // barcodeHint() is computed from both barcode_ and product_, so a change of either must
    // announce it.
    connect(this, &CreateProductController::barcodeChanged, this, &CreateProductController::barcodeHintChanged);
    connect(this, &CreateProductController::productChanged, this, &CreateProductController::barcodeHintChanged);
    connect(&imagePicker_, &ImagePicker::picked, this, &CreateProductController::setImagePath);
}

CreateProductController::~CreateProductController() = default;

QString CreateProductController::barcodeHint() const
{
    // The hint is only for a product that was handed over without an id, which is how a copy
    // arrives, and only while the barcode still equals the one it came with. Both are trimmed
    // first, so "100 " matches "100" while "101" makes the hint disappear. Once the copy is saved
    // it has an id and the hint stays empty.
    if (!product_ || product_->id || !product_->code || product_->code->trimmed().isEmpty()
        || barcode_.trimmed() != product_->code->trimmed())
        return {};
    return QStringLiteral("Copied with the barcode of \"%1\": a product needs a barcode of its own. Type another, "
                          "or pick the category again for its next barcode.")
        .arg(product_->name.value_or(QString()));
}

void CreateProductController::onInit()
{
    // The exact type is required, because canConvert() also says yes to types that can only be
    // converted. Any other argument leaves product_ empty and the form at its defaults.
    if (argument_.canConvert<ProductModel>() && argument_.metaType() == QMetaType::fromType<ProductModel>()) {
        product_ = argument_.value<ProductModel>();
        fillFormData(*product_);
        emit productChanged();
    }
    // Set before the fetches start, since each of them counts it down and a coroutine may finish
    // without ever suspending. It covers categories and taxes only; the restaurant data has a
    // loading flag of its own.
    loadsPending_ = 2;
    fetchCategories();
    fetchTaxes();
    checkRestaurantMode();
}

void CreateProductController::fillFormData(const ProductModel &product)
{
    // Writes the members directly instead of using the setters, so filling the form neither clears
    // messages nor marks a price field as the one typed in last. onInit() announces the whole
    // change with productChanged(). The price with tax is not set here, as the rate is unknown
    // until the taxes are read.
    barcode_ = product.code.value_or(QString());
    name_ = product.name.value_or(QString());
    sku_ = product.sku.value_or(QString());
    priceText_ = product.price ? priceFieldText(*product.price) : QString();
    selectedCategoryId_ = product.categoryId.value_or(QString());
    selectedTaxId_ = product.taxId.value_or(QString());
    // A product whose metadata or unit is missing counts as sold by quantity.
    isQuantityBased_ = !product.metadata || product.metadata->unit == ProductUnit::qty;
    imagePath_ = product.imageUrl.value_or(QString());
    isActive_ = product.isActive.value_or(true);
    sendToKitchen_ = product.sendToKitchen.value_or(true);
}

void CreateProductController::loadDone()
{
    // Called at the end of each load, so it does not matter which one finishes last; the signal
    // waits until isLoaded() holds.
    if (isLoaded())
        emit loaded();
}

QCoro::Task<> CreateProductController::fetchCategories()
{
    QPointer<CreateProductController> self(this);
    auto read = categoriesService_.fetchCategories();
    const auto categories = co_await read;
    if (!self)
        co_return;
    // A read without a result leaves an empty list and still counts as finished, otherwise the
    // editor would wait for it forever.
    categories_ = categories.value_or(QList<CategoriesModel>{});
    emit categoriesChanged();
    // The id itself is the same, but selectedCategoryName() looks it up in the list that has just
    // arrived, so its result may differ now.
    emit selectedCategoryIdChanged();
    --loadsPending_;
    loadDone();
}

QCoro::Task<> CreateProductController::fetchTaxes()
{
    QPointer<CreateProductController> self(this);
    auto read = taxes_.fetchTaxes();
    const auto taxes = co_await read;
    if (!self)
        co_return;
    taxList_ = taxes.value_or(QList<TaxsettingsModel>{});
    // The rate stays 0 when no tax matches the selected id or the matching one carries no rate.
    double rate = 0;
    for (const TaxsettingsModel &tax : taxList_)
        if (tax.id && *tax.id == selectedTaxId_)
            rate = tax.rate.value_or(0);
    emit taxesChanged();
    emit selectedTaxIdChanged();
    setTaxRate(rate);
    // setTaxRate() returns early when the rate is the one already held, and then does not touch
    // the prices. This call derives the second price field in that case too, for example for a
    // product loaded with a price whose tax rate changes nothing.
    syncPrices();
    --loadsPending_;
    loadDone();
}

QCoro::Task<> CreateProductController::checkRestaurantMode()
{
    QPointer<CreateProductController> self(this);
    // Stays false when reading the storage throws, so the editor falls back to the plain form
    // instead of staying in its loading state.
    bool restaurant = false;
    try {
        auto modes = SecureStorage::getBillingModes();
        const BillingModes stored = co_await modes;
        restaurant = stored.restaurant;
    } catch (const std::exception &error) {
        qCWarning(lcCreateProduct) << "Error checking restaurant mode:" << error.what();
    }
    if (!self)
        co_return;
    if (!restaurant) {
        // The flag is cleared before loadDone(), here and in initializeRestaurantData(), so a
        // listener to loaded() already finds it down.
        setRestaurantDataLoading(false);
        loadDone();
        co_return;
    }
    isRestaurantMode_ = true;
    emit isRestaurantModeChanged();
    auto init = initializeRestaurantData();
    co_await init;
}

QCoro::Task<> CreateProductController::initializeRestaurantData()
{
    QPointer<CreateProductController> self(this);
    setRestaurantDataLoading(true);
    // The three loads run side by side; the product's own rows need all of them.
    auto portions = portionService_.fetchPortions();
    auto lists = priceListService_.fetchPriceLists();
    auto printers = SecureStorage::getSavedPrintersList();
    try {
        const auto portionTypes = co_await portions;
        const auto priceLists = co_await lists;
        const QList<SavedPrinter> saved = co_await printers;
        if (!self)
            co_return;
        if (portionTypes) {
            portionTypes_.clear();
            // Types without an id are left out because portionOptions() and selectedPortions()
            // dereference the id without asking.
            for (const ProductPortionModel &type : *portionTypes)
                if (type.id)
                    portionTypes_.append(type);
            emit portionsChanged();
        }
        if (priceLists) {
            priceLists_.clear();
            // The same rule for price lists: initializeCellsForPortion() and the grid rely on
            // every entry having an id.
            for (const PriceListModel &list : *priceLists)
                if (list.id)
                    priceLists_.append(list);
            emit priceListsChanged();
        }
        savedPrinters_ = saved;
        if (const auto id = productId()) {
            auto mappingsRead = products_.fetchProductPrinterMappings(*id);
            const auto mappings = co_await mappingsRead;
            if (!self)
                co_return;
            if (mappings)
                printerMappings_ = *mappings;
        }
        emit printersChanged();
        // Has to come after the price lists were stored, because the cells of each portion are
        // laid out from priceLists_. The id is asked for again since the coroutine may have been
        // suspended in between.
        if (productId()) {
            auto existing = fetchExistingPortionData();
            co_await existing;
        }
    } catch (const std::exception &error) {
        qCWarning(lcCreateProduct) << "Error initializing restaurant data:" << error.what();
    }
    if (!self)
        co_return;
    // Reached after an exception as well, so a failed load does not leave the editor marked as
    // loading.
    setRestaurantDataLoading(false);
    loadDone();
}

QCoro::Task<> CreateProductController::fetchExistingPortionData()
{
    QPointer<CreateProductController> self(this);
    // Needs a product with an id; the caller checks for one. The id is copied into the coroutine,
    // and both reads are started before the first is awaited, so they can overlap.
    const QString id = *productId();
    auto offeredRead = productPortions_.fetchProductPortionTypes(id);
    auto pricesRead = prices_.fetchProductPrices(id);
    const auto offered = co_await offeredRead;
    const auto stored = co_await pricesRead;
    if (!self)
        co_return;
    // Without an answer the current selection is kept, while an empty answer clears it. Rows
    // without a portion id are skipped and a repeated portion is taken once, so
    // selectedPortionIds_ holds no duplicates.
    if (offered) {
        selectedPortionIds_.clear();
        for (const ProductPortionTypesModel &row : *offered)
            if (row.portionTypeId && !selectedPortionIds_.contains(*row.portionTypeId)) {
                selectedPortionIds_.append(*row.portionTypeId);
                initializeCellsForPortion(*row.portionTypeId);
            }
    }
    // Stored prices go in after the cells were laid out above. A row without a price counts as a
    // zero amount. The tax rate is passed along because a grid row also holds the price with tax;
    // if the taxes arrive later, setTaxRate() recalculates the grid.
    if (stored)
        for (const ProductPricesModel &row : *stored)
            if (row.portionTypeId && row.priceListId)
                grid_.fillFromPrice(*row.portionTypeId, *row.priceListId, row.price.value_or(Money()), taxRate_);
    emit portionsChanged();
    // The revision is raised before gridChanged() wherever the grid or its errors change, so a
    // listener that reads it sees the new number.
    ++gridRevision_;
    emit gridChanged();
}

void CreateProductController::initializeCellsForPortion(const QString &portionTypeId)
{
    QStringList lists;
    for (const PriceListModel &list : priceLists_)
        lists.append(*list.id);
    grid_.addPortion(portionTypeId, lists);
}

// Prices

void CreateProductController::setPriceText(const QString &text)
{
    // Equal text ends here. When syncPrices() writes this field and the view hands the same text
    // back, the field is therefore not mistaken for the one typed in last.
    if (text == priceText_)
        return;
    writePriceText(text);
    clearFieldError("price");
    // Must be set before syncPrices(), which picks its direction from it: the field named here
    // keeps its text and the other one is recalculated.
    lastEdited_ = LastEdited::price;
    syncPrices();
}

void CreateProductController::setSellPriceText(const QString &text)
{
    if (text == sellPriceText_)
        return;
    writeSellPriceText(text);
    // The price follows the price with tax: a message about the old price is stale.
    clearFieldError("price");
    lastEdited_ = LastEdited::sell;
    syncPrices();
}

void CreateProductController::syncPrices()
{
    // The field typed in last keeps its text; the other follows the tax.
    if (lastEdited_ == LastEdited::price) {
        // With both fields empty nothing is written, so an untouched form does not suddenly show a
        // zero price with tax. If only the price was emptied, the calculation goes on and the old
        // price with tax is replaced by that of zero.
        if (priceText_.trimmed().isEmpty() && sellPriceText_.isEmpty())
            return;
        // With a price of 10 and a rate of 20 percent the other field gets the text for 12. Text
        // that is not a price counts as zero here; priceProblem() refuses it when saving.
        writeSellPriceText(priceFieldText(priceWithTax(parsePriceText(priceText_).value_or(Money()), taxRate_)));
    } else {
        // The way back: 12 with tax at 20 percent gives the text for 10 before tax.
        writePriceText(priceFieldText(priceBeforeTax(parsePriceText(sellPriceText_).value_or(Money()), taxRate_)));
    }
}

void CreateProductController::writePriceText(const QString &text)
{
    if (text == priceText_)
        return;
    priceText_ = text;
    emit priceTextChanged();
}

void CreateProductController::writeSellPriceText(const QString &text)
{
    if (text == sellPriceText_)
        return;
    sellPriceText_ = text;
    emit sellPriceTextChanged();
}

void CreateProductController::setTaxRate(double ratePercent)
{
    // As the till reads the tax's rate.
    const PercentRate rate = PercentRate::ofDouble(ratePercent);
    if (rate == taxRate_)
        return;
    // Stored before the two recalculations. syncPrices() reads the member, so calling it earlier
    // would still use the old rate; the grid is handed the new rate directly.
    taxRate_ = rate;
    emit taxRateChanged();
    syncPrices();
    grid_.retax(taxRate_);
    ++gridRevision_;
    emit gridChanged();
}

// Fields

void CreateProductController::setBarcode(const QString &text)
{
    if (text == barcode_)
        return;
    barcode_ = text;
    emit barcodeChanged();
    // Two messages can stand at the barcode, the backend's refusal and the form's own check. Both
    // speak of the old text, so both go. setName() does the same for the name.
    setBarcodeError(QString());
    clearFieldError("barcode");
}

void CreateProductController::setName(const QString &text)
{
    if (text == name_)
        return;
    name_ = text;
    emit nameChanged();
    setNameError(QString());
    clearFieldError("name");
}

void CreateProductController::setSku(const QString &text)
{
    if (text == sku_)
        return;
    sku_ = text;
    emit skuChanged();
}

void CreateProductController::setQuantityBased(bool quantityBased)
{
    if (quantityBased == isQuantityBased_)
        return;
    isQuantityBased_ = quantityBased;
    emit isQuantityBasedChanged();
}

void CreateProductController::setActive(bool active)
{
    if (active == isActive_)
        return;
    isActive_ = active;
    emit isActiveChanged();
}

void CreateProductController::setSendToKitchen(bool send)
{
    if (send == sendToKitchen_)
        return;
    sendToKitchen_ = send;
    emit sendToKitchenChanged();
}

void CreateProductController::setCurrentTab(int tab)
{
    if (tab == currentTab_)
        return;
    currentTab_ = tab;
    emit currentTabChanged();
}

QString CreateProductController::selectedCategoryName() const
{
    // Gives an empty text while the categories are still loading, or when the selected one is not
    // among them.
    for (const CategoriesModel &category : categories_)
        if (category.id && *category.id == selectedCategoryId_)
            return category.name.value_or(QString());
    return QString();
}

QString CreateProductController::selectedTaxName() const
{
    for (const TaxsettingsModel &tax : taxList_)
        if (tax.id && *tax.id == selectedTaxId_)
            return tax.name.value_or(QString());
    return QString();
}

QVariantList CreateProductController::categoryOptions() const
{
    QVariantList options;
    for (const CategoriesModel &category : categories_)
        options.append(productEditorOption(category.id, category.name));
    return options;
}

QVariantList CreateProductController::taxOptions() const
{
    QVariantList options;
    for (const TaxsettingsModel &tax : taxList_)
        options.append(productEditorOption(tax.id, tax.name));
    return options;
}

QVariantList CreateProductController::portionOptions() const
{
    QVariantList options;
    // Portions already chosen are not offered again; removing one brings it back into the options.
    for (const ProductPortionModel &type : portionTypes_)
        if (!selectedPortionIds_.contains(*type.id))
            options.append(productEditorOption(type.id, type.label));
    return options;
}

QVariantList CreateProductController::selectedPortions() const
{
    QVariantList rows;
    // The outer loop runs over the selection, so the rows keep the order in which the portions
    // were chosen. A selected id with no loaded portion type yields no row.
    for (const QString &id : selectedPortionIds_)
        for (const ProductPortionModel &type : portionTypes_)
            if (*type.id == id)
                rows.append(productEditorOption(type.id, type.label));
    return rows;
}

QVariantList CreateProductController::priceListOptions() const
{
    QVariantList options;
    for (const PriceListModel &list : priceLists_)
        options.append(productEditorOption(list.id, list.name));
    return options;
}

void CreateProductController::selectCategory(const QString &categoryId)
{
    if (categoryId != selectedCategoryId_) {
        selectedCategoryId_ = categoryId;
        emit selectedCategoryIdChanged();
    }
    clearFieldError("category");
    // Runs even if the category was already selected: picking it again fetches its next barcode,
    // which is what barcodeHint() tells the user to do.
    if (!categoryId.isEmpty())
        updateBarcodeForCategory(categoryId);
}

// The id is taken by value because the coroutine can outlive the caller's string. Without a store
// id the barcode stays as it is, and a failed request is only logged. An answer without a barcode
// empties the field.
QCoro::Task<> CreateProductController::updateBarcodeForCategory(QString categoryId)
{
    QPointer<CreateProductController> self(this);
    try {
        const QString storeId = session() ? session()->storeId() : QString();
        if (storeId.isEmpty())
            co_return;
        auto next = products_.getNextCategoryBarcode(categoryId, storeId);
        const NextCategoryBarcodeModel answer = co_await next;
        if (!self)
            co_return;
        setBarcode(answer.barcode.value_or(QString()));
    } catch (const std::exception &error) {
        qCWarning(lcCreateProduct) << "Error updating barcode for category:" << error.what();
    }
}

void CreateProductController::selectTax(const QString &taxId)
{
    double rate = 0;
    for (const TaxsettingsModel &tax : taxList_)
        if (tax.id && *tax.id == taxId)
            rate = tax.rate.value_or(0);
    if (taxId != selectedTaxId_) {
        selectedTaxId_ = taxId;
        emit selectedTaxIdChanged();
    }
    clearFieldError("tax");
    // Called even when the same tax is picked; setTaxRate() itself ignores a rate that has not
    // changed.
    setTaxRate(rate);
}

// Portions

void CreateProductController::addPortion(const QString &portionTypeId)
{
    // Keeps the selection free of empty ids and duplicates, which the loops that build rows and
    // cells from it rely on.
    if (portionTypeId.isEmpty() || selectedPortionIds_.contains(portionTypeId))
        return;
    selectedPortionIds_.append(portionTypeId);
    initializeCellsForPortion(portionTypeId);
    emit portionsChanged();
    ++gridRevision_;
    emit gridChanged();
}

void CreateProductController::removePortion(const QString &portionTypeId)
{
    // removeAll() returns how many entries it took out, so an unknown portion ends here without
    // any signal.
    if (!selectedPortionIds_.removeAll(portionTypeId))
        return;
    grid_.removePortion(portionTypeId);
    emit portionsChanged();
    ++gridRevision_;
    emit gridChanged();
}

QString CreateProductController::cellText(const QString &portionTypeId, const QString &priceListId, bool withTax) const
{
    const PortionPriceGrid::Row row = grid_.row(portionTypeId, priceListId);
    return withTax ? row.priceWithTax : row.price;
}

bool CreateProductController::hasCell(const QString &portionTypeId, const QString &priceListId) const
{
    return grid_.hasCell(portionTypeId, priceListId);
}

void CreateProductController::typeCell(const QString &portionTypeId, const QString &priceListId, bool withTax,
                                       const QString &text)
{
    if (cellText(portionTypeId, priceListId, withTax) == text)
        return;
    grid_.typeCell(portionTypeId, priceListId, withTax, text, taxRate_);
    // Only the edited cell loses its error; the others keep theirs until they are edited or
    // validateGrid() runs again.
    gridErrors_.remove(productEditorCellKey(portionTypeId, priceListId));
    ++gridRevision_;
    emit gridChanged();
}

bool CreateProductController::cellHasError(const QString &portionTypeId, const QString &priceListId) const
{
    // Asks whether an entry exists, not whether it has text: validateGrid() marks an empty cell
    // with an empty message. An empty cellError() therefore does not mean that the cell is in
    // order.
    return gridErrors_.contains(productEditorCellKey(portionTypeId, priceListId));
}

QString CreateProductController::cellError(const QString &portionTypeId, const QString &priceListId) const
{
    return gridErrors_.value(productEditorCellKey(portionTypeId, priceListId)).toString();
}

// Image

bool CreateProductController::isStoredImageUrl(const QString &text)
{
    if (isStoredPicture(text))
        return true;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Besides a scheme, a host is required. "C:/pics/a.png" parses with the scheme "c" but has no
    // host, so it counts as a local file and saveProduct() uploads it.
    const QUrl url(trimmed, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

void CreateProductController::removeImage() { setImagePath(QString()); }

void CreateProductController::setImagePath(const QString &path)
{
    if (path == imagePath_)
        return;
    imagePath_ = path;
    emit imagePathChanged();
}

// Printers

QVariantList CreateProductController::printerRows() const
{
    QVariantList rows;
    for (qsizetype i = 0; i < savedPrinters_.size(); ++i) {
        const SavedPrinter &printer = savedPrinters_[i];
        // The number is the printer's place in savedPrinters_, counted from 1, and it is what the
        // mappings store as printerNo. Moving a printer within that list would make existing
        // mappings point to a different one.
        const int number = int(i) + 1;
        const QString name = printer.name.value_or(QString());
        rows.append(QVariantMap{
            {QStringLiteral("number"), number},
            {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Unnamed Printer") : name},
            {QStringLiteral("detail"), PrinterService::getConnectionDisplayName(printer) + QStringLiteral(" • ")
                                           + printer.address.value_or(QString())},
            {QStringLiteral("mapped"), isPrinterMapped(number)}});
    }
    return rows;
}

bool CreateProductController::isPrinterMapped(int printerNumber) const
{
    for (const ProductPrinterMappingModel &mapping : printerMappings_)
        if (mapping.printerNo && *mapping.printerNo == printerNumber)
            return true;
    return false;
}

void CreateProductController::togglePrinterSelection(int printerNumber)
{
    // Removing an entry shifts the ones after it, so the loop returns right away. If no mapping
    // was found, one with a single copy is added. The change stays in memory until
    // writeRestaurantRows() sends it.
    for (qsizetype i = 0; i < printerMappings_.size(); ++i)
        if (printerMappings_[i].printerNo && *printerMappings_[i].printerNo == printerNumber) {
            printerMappings_.removeAt(i);
            emit printersChanged();
            return;
        }
    ProductPrinterMappingModel mapping;
    mapping.printerNo = printerNumber;
    mapping.purpose = QString();
    mapping.copies = 1;
    mapping.active = true;
    mapping.sortOrder = printerNumber;
    printerMappings_.append(mapping);
    emit printersChanged();
}

// Save

QString CreateProductController::priceOutOfRange()
{
    return trParams(QStringLiteral("price_out_of_range"),
                    {{QStringLiteral("max"), QString::fromStdString(moneybounds::kLargestPrice.text())}});
}

QString CreateProductController::priceProblem(const QString &text)
{
    // Tells text that is no price from a price outside the accepted range, so each gets its own
    // message. An empty result means the text may be saved. Callers deal with empty text before
    // they come here.
    const std::optional<Money> price = parsePriceText(text);
    if (!price)
        return trKey(kInvalidPrice);
    // Reads as the bound of Money beyond it, so a price of 309 digits is refused like any price too large.
    if (!moneybounds::isSanePrice(*price))
        return priceOutOfRange();
    return {};
}

bool CreateProductController::validateGeneral()
{
    // All problems are collected before they are shown, so the user sees them together. The new
    // map replaces the old one, which also removes messages that no longer apply.
    QVariantMap errors;
    if (selectedCategoryId_.isEmpty())
        errors.insert(QStringLiteral("category"), trKey("please_select_category"));
    if (barcode_.isEmpty())
        errors.insert(QStringLiteral("barcode"), trKey("barcode_required"));
    if (const QString problem = namecheck::problem(names::NameKind::Product, name_, trKey("product_name_required"));
        !problem.isEmpty())
        errors.insert(QStringLiteral("name"), problem);
    if (selectedTaxId_.isEmpty())
        errors.insert(QStringLiteral("tax"), trKey("please_select_tax"));
    if (priceText_.isEmpty())
        errors.insert(QStringLiteral("price"), trKey("price_required"));
    else if (const QString problem = priceProblem(priceText_); !problem.isEmpty())
        errors.insert(QStringLiteral("price"), problem);
    setFieldErrors(errors);
    return errors.isEmpty();
}

bool CreateProductController::validateGrid(bool emptyCellsFail)
{
    // Starts from no errors, so a cell corrected since the last run does not stay marked. Only the
    // price before tax is checked, as that is the one writeRestaurantRows() stores.
    gridErrors_.clear();
    for (const QString &portion : selectedPortionIds_)
        for (const QString &list : grid_.priceListsOf(portion)) {
            const QString text = grid_.row(portion, list).price;
            if (text.isEmpty()) {
                if (emptyCellsFail)
                    gridErrors_.insert(productEditorCellKey(portion, list), QString());
            } else if (const QString problem = priceProblem(text); !problem.isEmpty()) {
                gridErrors_.insert(productEditorCellKey(portion, list), problem);
            }
        }
    ++gridRevision_;
    emit gridChanged();
    return gridErrors_.isEmpty();
}

void CreateProductController::save()
{
    if (isSaving_)
        return;
    // The task is not awaited here; the save goes on after this function has returned and reports
    // through signals.
    saveProduct();
}

void CreateProductController::cancel() { Router::instance().back(false); }

QCoro::Task<> CreateProductController::saveProduct()
{
    if (isSaving_)
        co_return;
    // The General form is checked whichever tab is on show: a save from another
    // tab must not send an empty name or no category.
    if (!validateGeneral()) {
        setCurrentTab(0);
        co_return;
    }
    // Empty cells block the save only while tab 1 is on show. Saved from another tab they pass,
    // and writeRestaurantRows() stores them as a zero amount. A cell with unusable text blocks the
    // save from any tab.
    if (isRestaurantMode_ && !validateGrid(currentTab_ == 1)) {
        setCurrentTab(1);
        co_return;
    }
    QPointer<CreateProductController> self(this);
    // Raised before the first co_await, so a second call during the save finds it set and returns.
    // Every later exit that still has its controller must lower it, or no further save could
    // start.
    setSaving(true);
    setSaveProblem(QString());

    ProductWrite write;
    write.price = parsePriceText(priceText_).value_or(Money());
    write.categoryId = selectedCategoryId_;
    write.taxId = selectedTaxId_.isEmpty() ? QString::fromLatin1(kNoTaxId) : selectedTaxId_;
    write.name = namecheck::kept(name_);
    write.metadata = Json{{"unit", isQuantityBased_ ? "qty" : "kg"}};
    write.active = isActive_;
    write.sendToKitchen = sendToKitchen_;
    const QString sku = sku_.trimmed();
    const QString barcode = barcode_.trimmed();
    // Read once, because product_ receives its id further down and the later steps must still know
    // that this save created the product.
    const bool isNew = !hasProductId();
    // A new product sends none for empty texts; an update sends the empty text.
    write.sku = isNew && sku.isEmpty() ? std::nullopt : std::optional(sku);
    write.barcode = isNew && barcode.isEmpty() ? std::nullopt : std::optional(barcode);

    try {
        // An empty path stores no picture and an already stored one is reused. Anything else is a
        // local file that has to be uploaded first; if that yields no address, the save ends
        // before the product is written.
        if (imagePath_.isEmpty()) {
            write.imageUrl = std::nullopt;
        } else if (isStoredImageUrl(imagePath_)) {
            write.imageUrl = pictureToStore(imagePath_);
        } else {
            auto upload = products_.uploadProductImage(imagePath_, productId().value_or(QString()));
            const std::optional<QString> url = co_await upload;
            if (!self)
                co_return;
            if (!url) {
                setSaving(false);
                co_return;
            }
            write.imageUrl = url;
        }

        std::optional<CatalogueWriteAnswer> answer;
        if (isNew) {
            auto created = products_.createProduct(write);
            answer = co_await created;
        } else {
            auto updated = products_.updateProduct(*productId(), write);
            answer = co_await updated;
        }
        if (!self)
            co_return;
        if (!answer) {
            setSaving(false);
            co_return;
        }
        // A refusal keeps the editor open and hands the answer's barcode and name texts to their
        // fields. A field without a message gets an empty text, which clears an older one.
        if (!answer->value(QStringLiteral("success")).toBool()) {
            const QString refusal = answer->value(QStringLiteral("barcode")).toString();
            // A copy refused for the barcode it came with says whose barcode it is.
            const QString copied = barcodeHint();
            setBarcodeError(refusal.isEmpty() || copied.isEmpty()
                                ? refusal
                                : QStringLiteral("This barcode is already in use by \"%1\", the product this one was copied from.")
                                      .arg(product_->name.value_or(QString())));
            setNameError(answer->value(QStringLiteral("name")).toString());
            setSaving(false);
            co_return;
        }
        const QString savedId = answer->value(QStringLiteral("id")).toString();
        // From here the editor edits the saved product: a retry updates it and
        // never makes a second one.
        if (isNew) {
            ProductModel saved = product_.value_or(ProductModel{});
            saved.id = savedId;
            product_ = saved;
            // Also refreshes barcodeHint(), which turns empty now that the product has an id.
            emit productChanged();
        }
        // These rows refer to the product by id, so they can only follow a successful product
        // write. If they fail, the product itself stays saved and the editor stays open with a
        // message; the next save then updates it and sends the rows again.
        if (isRestaurantMode_) {
            auto rows = writeRestaurantRows(savedId);
            const bool written = co_await rows;
            if (!self)
                co_return;
            if (!written) {
                setSaveProblem(QString::fromLatin1(kFollowUpsFailed));
                setSaving(false);
                co_return;
            }
        }
        setSaving(false);
        toastSaved("product_saved");
        // Leaving the screen is the last step, so no member is used after it.
        Router::instance().back(true);
    } catch (const std::exception &error) {
        qCWarning(lcCreateProduct) << "Error saving product:" << error.what();
        // The exception may arrive after the controller is gone, so self is tested before the flag
        // is lowered. The log line above uses no member.
        if (self)
            setSaving(false);
    }
}

QCoro::Task<bool> CreateProductController::writeRestaurantRows(QString productId)
{
    QPointer<CreateProductController> self(this);
    // The three writes run one after another, and a failed one does not stop the next. The result
    // is true only if all succeed, so a single failure is reported while the others may already be
    // stored.
    auto offered = productPortions_.upsertProductPortionTypes(selectedPortionIds_, productId);
    const bool portionsWritten = co_await offered;
    if (!self)
        co_return false;
    QList<ProductPricesModel> rows;
    for (const QString &portion : selectedPortionIds_)
        for (const QString &list : grid_.priceListsOf(portion)) {
            ProductPricesModel row;
            row.productId = productId;
            row.priceListId = list;
            row.portionTypeId = portion;
            // Every cell of a chosen portion gets a row, including empty ones, whose price becomes
            // a zero amount.
            row.price = parsePriceText(grid_.row(portion, list).price).value_or(Money());
            rows.append(row);
        }
    auto pricesWrite = prices_.upsertProductPrices(rows, productId);
    const bool pricesWritten = co_await pricesWrite;
    if (!self)
        co_return false;
    auto mappingsWrite = products_.upsertProductPrinterMappings(productId, printerMappings_);
    const bool mappingsWritten = co_await mappingsWrite;
    // Only local values are read after this last wait, so self need not be tested again.
    co_return portionsWritten && pricesWritten && mappingsWritten;
}

// Setters of what the controller alone changes

void CreateProductController::setBarcodeError(const QString &error)
{
    if (error == barcodeError_)
        return;
    barcodeError_ = error;
    emit barcodeErrorChanged();
}

void CreateProductController::setNameError(const QString &error)
{
    if (error == nameError_)
        return;
    nameError_ = error;
    emit nameErrorChanged();
}

void CreateProductController::setFieldErrors(const QVariantMap &errors)
{
    if (errors == fieldErrors_)
        return;
    fieldErrors_ = errors;
    emit fieldErrorsChanged();
}

void CreateProductController::clearFieldError(const char *field)
{
    QVariantMap errors = fieldErrors_;
    // remove() returns the number of entries taken out, so the map is replaced, and its signal
    // sent, only if the field had a message.
    if (errors.remove(QString::fromLatin1(field)))
        setFieldErrors(errors);
}

void CreateProductController::setSaveProblem(const QString &problem)
{
    if (problem == saveProblem_)
        return;
    saveProblem_ = problem;
    emit saveProblemChanged();
}

void CreateProductController::setSaving(bool saving)
{
    if (saving == isSaving_)
        return;
    isSaving_ = saving;
    emit isSavingChanged();
}

void CreateProductController::setRestaurantDataLoading(bool loading)
{
    if (loading == isRestaurantDataLoading_)
        return;
    isRestaurantDataLoading_ = loading;
    emit isRestaurantDataLoadingChanged();
}

} // namespace orvek
