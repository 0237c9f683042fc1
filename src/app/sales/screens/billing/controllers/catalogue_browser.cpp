/*
 * Loads the catalogue through injected reads and keeps the lists that the order screen shows and
 * looks products up in. A loader is a coroutine that awaits a read and hands the outcome to an
 * apply function, which stores it. Products flow from products_ to catalogueProducts_, then to
 * filteredProducts_ and the tiles. productIndex_ holds positions in products_, so the two have to
 * change together. Loaders that use members after an await first check a QPointer, as the browser
 * may be gone by then.
 */
#include "sales/screens/billing/controllers/catalogue_browser.h"

#include "core/record_variants.h"
#include "store/controllers/billing_mode_controller.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

namespace {

// Runs a catalogue read; a failure is logged and reads as no list.
template<class T>
QCoro::Task<std::optional<QList<T>>> catalogueReadOrLog(const std::function<ListRead<T>()> &read, const char *failure)
{
    // The await sits inside the try, so a throw while starting the read and one while awaiting it
    // both end in the log and nullopt. An unset read gives nullopt without a log line.
    try {
        if (read) {
            auto pending = read();
            co_return co_await pending;
        }
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << failure << error.what();
    }
    co_return std::nullopt;
}

} // namespace

CatalogueBrowser::CatalogueBrowser(CatalogueReads reads, BillingModeController *billingModes, QObject *parent)
    : QObject(parent), reads_(std::move(reads)), billingModes_(billingModes), tiles_(new CatalogueTilesModel(this))
{
    // Whether the price list is offered follows the restaurant-billing switch.
    if (billingModes_)
        connect(billingModes_, &BillingModeController::extraRestaurantBillingEnabledChanged, this,
                &CatalogueBrowser::shouldShowPriceListChanged);
}

QVariantList CatalogueBrowser::filteredProductsVariant() const
{
    return recordVariants(filteredProducts_);
}

QVariantList CatalogueBrowser::categoriesVariant() const
{
    return recordVariants(categories_);
}

QVariantList CatalogueBrowser::priceListsVariant() const
{
    return recordVariants(priceLists_);
}

// With no list chosen this is an invalid QVariant, which QML sees as undefined.
QVariant CatalogueBrowser::selectedPriceListVariant() const
{
    return selectedPriceList_ ? QVariant::fromValue(*selectedPriceList_) : QVariant();
}

void CatalogueBrowser::setSelectedCategoryId(const QString &id)
{
    assignProperty(this, selectedCategoryId_, id, &CatalogueBrowser::selectedCategoryIdChanged);
}

void CatalogueBrowser::setSearchText(const QString &text)
{
    assignProperty(this, searchText_, text, &CatalogueBrowser::searchTextChanged);
}

// Signals even when the same list is chosen again, since nothing is compared.
void CatalogueBrowser::setSelectedPriceList(PriceListModel priceList)
{
    selectedPriceList_ = std::move(priceList);
    emit selectedPriceListChanged();
}

// The pointer leads into priceLists_, so it holds only until the next load replaces that list; an
// unknown id gives null.
const PriceListModel *CatalogueBrowser::priceListById(const QString &id) const
{
    for (const auto &list : priceLists_) {
        if (list.id == id)
            return &list;
    }
    return nullptr;
}

// Logs on every call while lists exist without a billing mode controller. Internal comparisons use
// offersPriceList, which gives the same answer silently.
bool CatalogueBrowser::shouldShowPriceList() const
{
    if (!priceLists_.isEmpty() && !billingModes_)
        qCWarning(lcBilling) << "Error finding BillingModeController: not registered";
    return offersPriceList();
}

bool CatalogueBrowser::offersPriceList() const
{
    return !priceLists_.isEmpty() && billingModes_ && billingModes_->extraRestaurantBillingEnabled();
}

// The index answers with a position in products_, negative when nothing matches. The returned
// pointer is good until the next load replaces products_, so copy the product before awaiting
// anything.
const ProductModel *CatalogueBrowser::findProductByCode(const QString &code) const
{
    const qsizetype at = productIndex_.byCode(code);
    return at < 0 ? nullptr : &products_.at(at);
}

const ProductModel *CatalogueBrowser::findProductById(const QString &id) const
{
    const qsizetype at = productIndex_.byId(id);
    return at < 0 ? nullptr : &products_.at(at);
}

// The list and the tiles are both replaced before the signal, so a listener finds them in step.
void CatalogueBrowser::showAll()
{
    filteredProducts_ = catalogueProducts_;
    tiles_->setProducts(filteredProducts_);
    emit filteredProductsChanged();
}

void CatalogueBrowser::setLoadingCategories(bool on)
{
    assignProperty(this, isLoadingCategories_, on, &CatalogueBrowser::isLoadingCategoriesChanged);
}

void CatalogueBrowser::setLoadingProducts(bool on)
{
    assignProperty(this, isLoadingProducts_, on, &CatalogueBrowser::isLoadingProductsChanged);
}

// --- loading ---

QCoro::Task<> CatalogueBrowser::fetchCategories()
{
    QPointer<CatalogueBrowser> self(this);
    setLoadingCategories(true);
    auto read = catalogueReadOrLog(reads_.categories, "Error fetching categories:");
    auto list = co_await read;
    if (!self)
        co_return;
    // The list lands before the flag goes off, so a view reacting to the end of loading finds the
    // categories in place.
    applyCategories(std::move(list));
    setLoadingCategories(false);
    // Taxes and products only once categories have come back.
    fetchTaxes();
    // Neither task is awaited: QCoro tasks start at once and run on after the returned object is
    // dropped, so taxes and products load side by side.
    fetchProducts();
}

// A failed read empties the categories, whereas applyProducts and applyPortions keep what they
// had.
void CatalogueBrowser::applyCategories(std::optional<QList<CategoriesModel>> list)
{
    categories_ = list.value_or(QList<CategoriesModel>{});
    emit categoriesChanged();
}

// Takes the read by value because catalogueReadOrLog holds just a reference to it; the copy lives
// in this coroutine's frame until the await is over.
template<class T>
QCoro::Task<> CatalogueBrowser::loadList(std::function<ListRead<T>()> read, const char *failure,
                                         void (CatalogueBrowser::*apply)(std::optional<QList<T>>))
{
    QPointer<CatalogueBrowser> self(this);
    auto pending = catalogueReadOrLog(read, failure);
    auto list = co_await pending;
    if (self)
        (this->*apply)(std::move(list));
}

QCoro::Task<> CatalogueBrowser::fetchTaxes()
{
    return loadList(reads_.taxes, "Error fetching taxes:", &CatalogueBrowser::applyTaxes);
}

// A failed read leaves no taxes, and no signal tells of the change.
void CatalogueBrowser::applyTaxes(std::optional<QList<TaxsettingsModel>> list)
{
    taxes_ = list.value_or(QList<TaxsettingsModel>{});
}

QCoro::Task<> CatalogueBrowser::fetchProducts()
{
    QPointer<CatalogueBrowser> self(this);
    // Reads may overlap (start-up, then the products screen's return): the latest
    // one started decides what the screen shows, whichever answer comes in last.
    const quint64 read = ++productReadsStarted_;
    setLoadingProducts(true);
    try {
        std::optional<QList<ProductModel>> list;
        if (reads_.products) {
            auto products = reads_.products();
            list = co_await products;
        }
        // If reads 1 and 2 overlap, the counter stands at 2, so read 1 leaves here whenever it
        // returns and read 2 applies its list. The loading flag stays on for read 2 to switch off.
        if (!self || read != productReadsStarted_)
            co_return;
        applyProducts(std::move(list));
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error fetching products:" << error.what();
        if (!self || read != productReadsStarted_)
            co_return;
        products_.clear();
        productIndex_.clear();
    }
    setLoadingProducts(false);
}

// An unset isActive counts as inactive: of three products with true, false and unset, the first
// alone is kept. The index is rebuilt after the move but before addProducts, whose signal may set
// off lookups. An empty list, unlike nullopt, does replace the catalogue.
void CatalogueBrowser::applyProducts(std::optional<QList<ProductModel>> list)
{
    if (!list)
        return; // a failed read keeps what the screen shows
    // Inactive products are dropped in place; the rest are kept as they came, not
    // copied one by one into a list of their own.
    list->removeIf([](const ProductModel &product) { return !product.isActive.value_or(false); });
    products_ = std::move(*list);
    // Scans and tile taps look products up all day: indexed once per load.
    productIndex_.rebuild(products_);
    addProducts();
}

// QList copies share their data until one is modified, so these assignments do not duplicate the
// products.
void CatalogueBrowser::addProducts()
{
    catalogueProducts_ = products_;
    showAll();
}

QCoro::Task<> CatalogueBrowser::fetchPriceList()
{
    return loadList(reads_.priceLists, "Error fetching price list:", &CatalogueBrowser::applyPriceLists);
}

void CatalogueBrowser::applyPriceLists(std::optional<QList<PriceListModel>> list)
{
    // Taken before priceLists_ changes, so the last signal goes out just when the answer flips,
    // for example from no lists to one while restaurant billing is on.
    const bool offeredBefore = offersPriceList();
    priceLists_ = list.value_or(QList<PriceListModel>{});
    // The first list is chosen only when none is; a chosen list stays even if gone.
    const bool choose = !selectedPriceList_ && !priceLists_.isEmpty();
    if (choose)
        selectedPriceList_ = priceLists_.first();
    // The lists and the choice are both set by now, so a slot on this first signal already sees
    // the chosen list.
    emit priceListsChanged();
    if (choose)
        emit selectedPriceListChanged();
    if (offersPriceList() != offeredBefore)
        emit shouldShowPriceListChanged();
}

QCoro::Task<> CatalogueBrowser::fetchPortions()
{
    // applyPortions keeps the portions when the read failed.
    return loadList(reads_.portions, "Error fetching portions:", &CatalogueBrowser::applyPortions);
}

void CatalogueBrowser::applyPortions(std::optional<QList<ProductPortionModel>> list)
{
    if (list)
        portions_ = std::move(*list);
}

// The id is taken by value so that the coroutine frame owns it across the await. No member is used
// afterwards, so no QPointer check is needed.
QCoro::Task<std::optional<QList<ProductPortionTypesModel>>> CatalogueBrowser::fetchProductPortionTypes(QString productId)
{
    try {
        if (reads_.productPortionTypes) {
            auto read = reads_.productPortionTypes(productId);
            co_return co_await read;
        }
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error fetching product portion types:" << error.what();
    }
    co_return std::nullopt;
}

// An unset read and one that reports failure without throwing look alike to the caller: both give
// nullopt.
QCoro::Task<std::optional<QList<ProductPricesModel>>> CatalogueBrowser::productPrices(QString productId,
                                                                                     std::optional<QString> priceListId)
{
    if (!reads_.productPrices)
        co_return std::nullopt;
    auto read = reads_.productPrices(productId, priceListId);
    co_return co_await read;
}

} // namespace orvek
