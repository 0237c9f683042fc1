/*
 * Runs the products screen: it loads categories, products and taxes, opens the editor, deletes,
 * and imports products from a CSV file. Loading flows from fetchCategories, which picks the
 * selected category, into fetchProducts, which uses it with the search text and ends the loading
 * state. A saved edit, a deletion or an import leads back to one of these two reads. Since the
 * controller can be destroyed while a coroutine waits, those that go on to use it after an await
 * hold a QPointer to it and check that first.
 */
#include "catalogue/screens/products/controllers/products_controller.h"

#include "catalogue/screens/categories/controllers/categories_controller.h"
#include "core/messenger.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/user_files.h"
#include "money/money.h"
#include "platform/share/share_service.h"

#include <QDateTime>
#include <algorithm>
#include <utility>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

namespace orvek {

namespace {

const QString productEditorRoute = QStringLiteral("/create-product");
const QString bulkUploadViewFile = QStringLiteral("catalogue/screens/products/views/ProductBulkUploadView.qml");

QString productsErrorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The result dialog names this many skipped rows; more would push its button off a
// phone-sized window.
constexpr int kBulkUploadShownProblems = 10;

} // namespace

// A null csvPicker is replaced by a file dialog limited to CSV files. The categories controller is
// only borrowed: it sits in a QPointer, so categoriesController() gives null once it is destroyed.
ProductsController::ProductsController(ProductServices products, CategoriesServices categories,
                                       TaxsettingsService taxes, QVariant argument,
                                       std::shared_ptr<FilePicker> csvPicker,
                                       CategoriesController *categoriesController, QObject *parent)
    : LoadingController(parent), productServices_(products), categoryServices_(categories), taxService_(taxes),
      argument_(std::move(argument)), csvPicker_(std::move(csvPicker)), categoriesController_(categoriesController)
{
    if (!csvPicker_)
        csvPicker_ = std::make_shared<DialogFilePicker>(QStringList{QStringLiteral("csv")});
}

CategoriesController *ProductsController::categoriesController() const
{
    return categoriesController_;
}

void ProductsController::onInit()
{
    Controller::onInit();
    // The menu's "Add Product" opens the editor straight away, once the screen stands.
    if (argument_.typeId() == QMetaType::Bool && argument_.toBool()) {
        // Queued, so the editor opens from the event loop after onInit has returned; the pointer
        // is checked again when the call runs.
        QPointer<ProductsController> self(this);
        QMetaObject::invokeMethod(
            this, [self] { if (self) self->openAddProduct(); }, Qt::QueuedConnection);
    }
    // None of the three is awaited, so they may finish in any order.
    fetchCategories();
    fetchTaxes();
    checkRestaurantMode();
}

QString ProductsController::currencySymbol() const
{
    return getCurrencySymbol();
}

QString ProductsController::formatPrice(qint64 priceCents) const
{
    return getCurrencySymbol() + formatCurrency(Money::fromCents(priceCents));
}

// A read that throws counts as an empty list, so the products are still queried and the loading
// state can end. The returned task finishes once the product query has been started, not when it
// has been answered.
QCoro::Task<> ProductsController::fetchCategories()
{
    QPointer<ProductsController> self(this);
    setLoading(true);
    std::optional<QList<CategoriesModel>> answer;
    try {
        auto read = categoryServices_.fetchCategories();
        answer = co_await read;
    } catch (const std::exception &) {
        answer = QList<CategoriesModel>();
    }
    if (!self)
        co_return;
    // Taken and cleared in one step, so the wish applies to this read only, even when the category
    // is gone.
    const std::optional<QString> wanted = std::exchange(categoryToOpen_, std::nullopt);
    if (answer && !answer->isEmpty()) {
        const bool found = wanted && std::any_of(answer->cbegin(), answer->cend(),
                                                 [&](const CategoriesModel &category) { return category.id == wanted; });
        // Falls back to the first category when none was wanted or it is not in the answer.
        // Without categories the old selection stays.
        setSelectedCategory(found ? wanted : answer->constFirst().id);
    }
    categories_.setCategories(answer ? *answer : QList<CategoriesModel>());
    updateCategoryNames();
    fetchProducts(false);
}

// Asks for the products of the selected category, or of all categories if isClear, with the search
// text applied in both cases. A failed read shows as an empty list.
QCoro::Task<> ProductsController::fetchProducts(bool isClear)
{
    QPointer<ProductsController> self(this);
    // The number marks this query: if "a" is query 1 and "ap" query 2, a late answer to 1 no
    // longer matches and is dropped, leaving the list and the loading state to query 2.
    const int query = ++latestProductQuery_;
    const std::optional<QString> category = isClear ? std::nullopt : selectedCategory_;
    const std::optional<QString> name = searchText_;
    std::optional<QList<ProductModel>> answer;
    try {
        auto read = productServices_.fetchProducts(category, name);
        answer = co_await read;
    } catch (const std::exception &) {
        answer.reset();
    }
    // A later query (the member typed on) owns the list now.
    if (!self || query != latestProductQuery_)
        co_return;
    // Taken before setProducts, since hasProducts() reads the model itself.
    const bool had = hasProducts();
    QList<ProductModel> rows = answer ? *answer : QList<ProductModel>();
    // A search across all categories thus moves the selection to the category of its first hit; an
    // empty result leaves it alone.
    if (!rows.isEmpty())
        setSelectedCategory(rows.constFirst().categoryId);
    products_.setProducts(std::move(rows));
    if (had != hasProducts())
        emit hasProductsChanged();
    setLoading(false);
}

// Keeps the taxes read earlier when there is no answer or the read throws.
QCoro::Task<> ProductsController::fetchTaxes()
{
    QPointer<ProductsController> self(this);
    try {
        auto read = taxService_.fetchTaxes();
        const std::optional<QList<TaxsettingsModel>> answer = co_await read;
        if (self && answer)
            taxes_ = *answer;
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Error fetching taxes: ") + productsErrorText(error);
    }
}

// If reading the modes throws, restaurant mode is turned off.
QCoro::Task<> ProductsController::checkRestaurantMode()
{
    QPointer<ProductsController> self(this);
    bool restaurant = false;
    try {
        auto read = SecureStorage::getBillingModes();
        const BillingModes modes = co_await read;
        restaurant = modes.restaurant;
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Error checking restaurant mode: ") + productsErrorText(error);
    }
    if (self && restaurantMode_ != restaurant) {
        restaurantMode_ = restaurant;
        emit restaurantModeChanged();
    }
}

// The search text stays in force, so the query carries both it and the category.
void ProductsController::setCategory(const QString &categoryId)
{
    setSelectedCategory(categoryId);
    fetchProducts(false);
}

// The shown list is filtered in lower case at once, while the backend gets the trimmed text with
// its case kept. The task returned is that of fetchProducts, so awaiting it awaits the answer.
QCoro::Task<> ProductsController::searchFor(QString text)
{
    const QString trimmed = text.trimmed();
    products_.setFilter(trimmed.toLower());
    searchText_ = trimmed;
    return fetchProducts(true);
}

// fetchCategories starts a product query of its own once the categories are in; the query number
// lets only the one started last fill the list.
void ProductsController::refresh()
{
    fetchCategories();
    fetchProducts(false);
}

// The task ends after the reload, and still reports the result if the controller has gone in the
// meantime.
QCoro::Task<bool> ProductsController::deleteProduct(QString productId)
{
    QPointer<ProductsController> self(this);
    auto removal = productServices_.deleteProduct(productId);
    const bool deleted = co_await removal;
    if (self && deleted) {
        auto reload = fetchProducts(false);
        co_await reload;
    }
    co_return deleted;
}

void ProductsController::openAddProduct()
{
    openEditorAndReload(QVariant());
}

// The row counts in the filtered list on show, not in all products; a row out of range does
// nothing.
void ProductsController::editProduct(int row)
{
    if (row >= 0 && row < products_.shown().size())
        openEditorAndReload(QVariant::fromValue(products_.shown().at(row)));
}

void ProductsController::copyProduct(int row)
{
    if (row >= 0 && row < products_.shown().size())
        openEditorAndReload(QVariant::fromValue(copyOf(products_.shown().at(row))));
}

// Leaves out the id, and that marks the copy as a new product: openEditorAndReload looks for a
// missing id to tell a copy from an edit.
ProductModel ProductsController::copyOf(const ProductModel &product)
{
    ProductModel copy;
    copy.code = product.code;
    copy.name = product.name;
    copy.categoryId = product.categoryId;
    copy.taxId = product.taxId;
    copy.price = product.price;
    copy.sku = product.sku;
    copy.metadata = product.metadata;
    copy.unit = product.unit;
    copy.imageUrl = product.imageUrl;
    copy.isActive = product.isActive;
    return copy;
}

// Serves three cases: an invalid argument for a new product, a model without id for a copy, one
// with id for an edit. Only an answer of true from the editor causes a reload.
QCoro::Task<> ProductsController::openEditorAndReload(QVariant argument)
{
    QPointer<ProductsController> self(this);
    auto editor = Router::instance().toNamed(productEditorRoute, argument);
    const QVariant saved = co_await editor;
    if (!self || !(saved.typeId() == QMetaType::Bool && saved.toBool()))
        co_return;
    // A new product (or a copy) shows in its own category, wherever it was filed.
    if (!argument.isValid() || !argument.value<ProductModel>().id) {
        auto newest = productServices_.fetchNewestProduct();
        const std::optional<ProductModel> created = co_await newest;
        if (!self)
            co_return;
        if (created && created->categoryId)
            categoryToOpen_ = created->categoryId;
    }
    // The editor opened at start may have added the store's first category.
    if (argument.isNull()) {
        auto reload = fetchCategories();
        co_await reload;
    } else if (categoryToOpen_) {
        // Cleared on use, or the next category read would jump back to this category.
        setCategory(*std::exchange(categoryToOpen_, std::nullopt));
    } else {
        auto reload = fetchProducts(false);
        co_await reload;
    }
}

void ProductsController::confirmDelete(int row)
{
    if (row >= 0 && row < products_.shown().size())
        askAndDelete(products_.shown().at(row));
}

// The product comes by value, as the list may be reloaded while the dialog is open.
QCoro::Task<> ProductsController::askAndDelete(ProductModel product)
{
    QPointer<ProductsController> self(this);
    const QString name = product.name ? *product.name : QStringLiteral("this product");
    auto asked = Messenger::instance().confirm(QStringLiteral("Delete product?"),
                                               QStringLiteral("Are you sure you want to delete \"%1\"?").arg(name),
                                               QStringLiteral("Delete"), QStringLiteral("Cancel"));
    const bool confirmed = co_await asked;
    if (!self || !confirmed)
        co_return;
    auto removal = deleteProduct(product.idText());
    co_await removal;
}

void ProductsController::openBulkUpload()
{
    Router::instance().pushPage(bulkUploadViewFile, {{QStringLiteral("controller"), QVariant::fromValue(this)}});
}

// Awaits nothing, so the file is written and handed over by the time the call returns.
QCoro::Task<> ProductsController::downloadSample()
{
    setLoading(true);
    try {
        const QString folder = sampleFolder_.isEmpty() ? userFilesFolder() : sampleFolder_;
        if (folder.isEmpty())
            throw std::runtime_error("there is no documents or downloads folder");
        // The milliseconds in the name keep a later download from overwriting an earlier one.
        const QString path = folder + QStringLiteral("/sample_products_")
                             + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".csv");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(kSampleCsv) < 0) {
            Messenger::instance().toast(QStringLiteral("Could not save the sample CSV in ") + QDir::toNativeSeparators(folder)
                                            + QStringLiteral(": ") + file.errorString(),
                                        Messenger::Error);
        } else {
            // Closed first, so that the data is flushed before another application opens the file.
            file.close();
            Messenger::instance().toast(QStringLiteral("Sample CSV saved as ") + QDir::toNativeSeparators(path));
            auto &share = platform::ShareService::current();
            // Sharing is the fallback for when the file could not be handed over to be opened.
            if (!share.openFile(path).handedOver)
                share.shareFile(path, {QStringLiteral("Sample Products CSV File"), QStringLiteral("Sample Products CSV"),
                                       QStringLiteral("sample_products.csv")});
        }
    } catch (const std::exception &error) {
        Messenger::instance().toast(QStringLiteral("Could not save the sample CSV: ") + QString::fromUtf8(error.what()),
                                    Messenger::Error);
    }
    setLoading(false);
    co_return;
}

// Imports the picked CSV file, then reloads categories and taxes, which the import may have added
// to, before it reports. Failure, exception and success each have to reset both the importing and
// the loading state, or the progress would stay on screen; a cancelled pick returns before either
// is set.
QCoro::Task<> ProductsController::bulkUpload()
{
    QPointer<ProductsController> self(this);
    auto picking = csvPicker_->pickOne();
    const std::optional<QString> file = co_await picking;
    if (!self || !file)
        co_return;
    setLoading(true);
    setImporting(true);
    try {
        auto importing = productServices_.createProductsBulk(*file);
        const ProductBulkUploadResult result = co_await importing;
        if (!self)
            co_return;
        if (!result.answer) {
            setImporting(false);
            const QString toast = result.problem.isEmpty() ? QStringLiteral("Failed to bulk upload")
                                                           : QStringLiteral("Failed to bulk upload: ") + result.problem;
            Messenger::instance().toast(toast, Messenger::Error);
            setLoading(false);
            co_return;
        }
        const ProductBulkUploadModel &answer = *result.answer;
        const qint64 inserted = answer.inserted.value_or(0);
        const qint64 skipped = answer.skipped.value_or(0);
        const qint64 newCategories = answer.newCategoriesCreated.value_or(0);
        const qint64 newTaxes = answer.newTaxesCreated.value_or(0);
        if (newCategories > 0 || newTaxes > 0)
            qInfo().noquote() << QStringLiteral("Created %1 categories and %2 taxes.").arg(newCategories).arg(newTaxes);
        // Also starts a product query, so the list catches up, though its answer is not awaited
        // here.
        auto categoriesRead = fetchCategories();
        co_await categoriesRead;
        if (!self)
            co_return;
        auto taxesRead = fetchTaxes();
        co_await taxesRead;
        if (!self)
            co_return;
        setImporting(false);
        // The user may have left the upload page meanwhile; going back then would close another
        // screen.
        if (Router::instance().currentPath() == bulkUploadViewFile)
            Router::instance().back(true);
        QStringList lines{QStringLiteral("Added: %1 products").arg(inserted),
                          QStringLiteral("Skipped: %1 products").arg(skipped)};
        if (newCategories > 0)
            lines.append(QStringLiteral("New Categories Created: %1").arg(newCategories));
        if (newTaxes > 0)
            lines.append(QStringLiteral("New Taxes Created: %1").arg(newTaxes));
        // Skipped rows are named, not only counted.
        if (!answer.rowProblems.isEmpty()) {
            lines.append(QString());
            lines += answer.rowProblems.mid(0, kBulkUploadShownProblems);
            // With 25 skipped rows and 14 problems, ten are named and 15 remain; with 4 skipped
            // and 4 named, 0 remain and no line is added.
            const qint64 unnamed = skipped - std::min<qint64>(answer.rowProblems.size(), kBulkUploadShownProblems);
            if (unnamed > 0)
                lines.append(QStringLiteral("And %1 more skipped rows.").arg(unnamed));
        } else if (skipped > 0 && answer.message && !answer.message->isEmpty()) {
            // Without row details, the message in the answer has to explain the skipped rows.
            lines.append(QString());
            lines.append(*answer.message);
        }
        emit bulkUploadCompleted(lines);
        Messenger::instance().confirm(QStringLiteral("Bulk Upload Completed"), lines.join(u'\n'), QStringLiteral("OK"),
                                      QString());
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        setImporting(false);
        qWarning().noquote() << QStringLiteral("Error in bulkUploadProducts: ") + productsErrorText(error);
        Messenger::instance().toast(QStringLiteral("Error: ") + productsErrorText(error), Messenger::Error);
    }
    setLoading(false);
}

void ProductsController::leave()
{
    Router::instance().back(true);
}

void ProductsController::setImporting(bool importing)
{
    if (isImporting_ == importing)
        return;
    isImporting_ = importing;
    emit isImportingChanged();
}

// fetchProducts calls this after each current answer with rows, so the check spares the view a
// signal when nothing changed.
void ProductsController::setSelectedCategory(std::optional<QString> id)
{
    if (selectedCategory_ == id)
        return;
    selectedCategory_ = std::move(id);
    emit selectedCategoryIdChanged();
}

// Reads the names from categories_, so it has to run after setCategories.
void ProductsController::updateCategoryNames()
{
    QHash<QString, QString> names;
    for (const CategoriesModel &category : categories_.categories())
        names.insert(category.idText(), category.nameText());
    products_.setCategoryNames(std::move(names));
}

} // namespace orvek
