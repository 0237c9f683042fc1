#pragma once

#include "core/controller.h"
#include "modules/billing/controllers/catalogue_reads.h"
#include "modules/billing/controllers/live_weight_source.h"
#include "modules/billing/controllers/sound_queue.h"
#include "modules/customers/models/customer_model.h"
#include "modules/held_orders/controllers/held_order_context.h"
#include "modules/held_orders/controllers/held_order_saver.h"
#include "modules/held_orders/controllers/order_numbers.h"
#include "modules/held_orders/models/held_order_payload.h"
#include "modules/loyalty_memberships/models/loyalty_memberships_model.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orvek {

// The order of the sales screen: its lines, totals and taxes, the catalogue it is
// assembled from, the order context, and the toasts and sounds of the order's
// operations. One instance serves the home view's sales page and "/billing".
//
// The class is split by concern: billing_controller.cpp (fields, start-up, loaders,
// resets, toast), billing_totals.cpp (line taxes and totals), billing_add_items.cpp
// (adding items, scale weight, sounds), billing_portions.cpp (portions, price lists).
class BillingController : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the home and billing bindings")

    // Order context
    Q_PROPERTY(BillingMode billingMode READ billingMode NOTIFY contextChanged)
    Q_PROPERTY(bool isTableOrder READ isTableOrder NOTIFY contextChanged)
    Q_PROPERTY(QString floorName READ floorName NOTIFY contextChanged)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY contextChanged)
    Q_PROPERTY(bool isRefund READ isRefund NOTIFY contextChanged)
    Q_PROPERTY(bool isRefundEdit READ isRefundEdit NOTIFY contextChanged)
    Q_PROPERTY(QString billId READ billId NOTIFY contextChanged)
    Q_PROPERTY(QString refundOfBillId READ refundOfBillId NOTIFY contextChanged)
    Q_PROPERTY(QString invoiceNumber READ invoiceNumber NOTIFY contextChanged)
    Q_PROPERTY(QString orderNumber READ orderNumber NOTIFY contextChanged)
    Q_PROPERTY(QString currentHeldOrderId READ currentHeldOrderId NOTIFY contextChanged)

    // Order contents and totals
    Q_PROPERTY(QVariantList orderItems READ orderItemsVariant NOTIFY orderItemsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY orderItemsChanged)
    Q_PROPERTY(int openItemCount READ openItemCount NOTIFY orderItemsChanged)
    Q_PROPERTY(QString kotNote READ kotNote NOTIFY orderItemsChanged)
    Q_PROPERTY(double subtotal READ subtotal NOTIFY totalsChanged)
    Q_PROPERTY(double totalTax READ totalTax NOTIFY totalsChanged)
    Q_PROPERTY(double discount READ discount NOTIFY totalsChanged)
    Q_PROPERTY(double grandTotal READ grandTotal NOTIFY totalsChanged)
    Q_PROPERTY(QString customerId READ customerId NOTIFY customerChanged)
    Q_PROPERTY(QVariant selectedCustomer READ selectedCustomerVariant NOTIFY customerChanged)
    Q_PROPERTY(int earnedPoints READ earnedPoints NOTIFY customerChanged)
    Q_PROPERTY(int pointsToUse READ pointsToUse NOTIFY customerChanged)

    // Refund selection and payment
    Q_PROPERTY(double refundTotal READ refundTotal NOTIFY refundChanged)
    Q_PROPERTY(double refundSubtotal READ refundSubtotal NOTIFY refundChanged)
    Q_PROPERTY(double refundTax READ refundTax NOTIFY refundChanged)
    Q_PROPERTY(QString selectedPaymentMethod READ selectedPaymentMethod NOTIFY paymentChanged)
    Q_PROPERTY(double paidAmount READ paidAmount NOTIFY paymentChanged)

    // Catalogue
    Q_PROPERTY(QVariantList filteredProducts READ filteredProductsVariant NOTIFY catalogueChanged)
    Q_PROPERTY(QVariantList categories READ categoriesVariant NOTIFY catalogueChanged)
    Q_PROPERTY(QString selectedCategoryId READ selectedCategoryId WRITE setSelectedCategoryId NOTIFY catalogueChanged)
    Q_PROPERTY(QVariantList priceLists READ priceListsVariant NOTIFY priceListsChanged)
    Q_PROPERTY(QVariant selectedPriceList READ selectedPriceListVariant NOTIFY priceListsChanged)
    Q_PROPERTY(bool shouldShowPriceList READ shouldShowPriceList NOTIFY priceListsChanged)
    Q_PROPERTY(bool isLoadingCategories READ isLoadingCategories NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingProducts READ isLoadingProducts NOTIFY loadingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

    // Keypad entry
    Q_PROPERTY(QString inputValue READ inputValue NOTIFY keypadChanged)
    Q_PROPERTY(QString displayValue READ displayValue NOTIFY keypadChanged)

    // Switches and store
    Q_PROPERTY(bool isKOTEnable READ isKOTEnable WRITE setKOTEnable NOTIFY switchesChanged)
    Q_PROPERTY(bool isGuestBillEnable READ isGuestBillEnable WRITE setGuestBillEnable NOTIFY switchesChanged)
    Q_PROPERTY(bool isTableTransferEnable READ isTableTransferEnable WRITE setTableTransferEnable NOTIFY switchesChanged)
    Q_PROPERTY(QString businessName READ businessName NOTIFY storeChanged)
    Q_PROPERTY(QString businessAddress READ businessAddress NOTIFY storeChanged)
    Q_PROPERTY(QString businessMobile READ businessMobile NOTIFY storeChanged)
    Q_PROPERTY(QString storeTaxId READ storeTaxId NOTIFY storeChanged)

    // Sales screen frame and order header (billing_view_state.cpp, billing_order_actions.cpp)
    Q_PROPERTY(ViewType currentView READ currentView NOTIFY viewChanged)
    Q_PROPERTY(ViewType nextView READ nextView NOTIFY viewChanged)
    Q_PROPERTY(QString nextViewIcon READ nextViewIcon NOTIFY viewChanged)
    Q_PROPERTY(bool isNumericViewVisible READ isNumericViewVisible NOTIFY viewChanged)
    Q_PROPERTY(bool isGridView READ isGridView WRITE setGridView NOTIFY viewChanged)
    Q_PROPERTY(bool isRestaurantMode READ isRestaurantMode NOTIFY contextChanged)
    Q_PROPERTY(QVariant selectedTable READ selectedTable NOTIFY contextChanged)
    Q_PROPERTY(QDateTime billDate READ billDate NOTIFY contextChanged)
    Q_PROPERTY(bool hasRefundItems READ hasRefundItems NOTIFY refundChanged)
    Q_PROPERTY(bool isActionsExpanded READ isActionsExpanded NOTIFY actionsExpandedChanged)
    Q_PROPERTY(QStringList orderNoteSuggestions READ orderNoteSuggestions CONSTANT)
    Q_PROPERTY(QVariantList heldOrderRows READ heldOrderRows NOTIFY heldOrdersChanged)
    Q_PROPERTY(QString heldSearchText READ heldSearchText WRITE setHeldSearchText NOTIFY heldOrdersChanged)
    Q_PROPERTY(bool isHeldLoading READ isLoadingHeldOrders NOTIFY heldOrdersChanged)
    Q_PROPERTY(QVariantMap customerNames READ customerNames NOTIFY customerNamesChanged)
    Q_PROPERTY(bool isOrderActionRunning READ isOrderActionRunning NOTIFY orderActionRunningChanged)

public:
    enum class BillingMode { standard, restaurant };
    Q_ENUM(BillingMode)
    enum class ViewType { numeric, catalogue };
    Q_ENUM(ViewType)

    struct Options
    {
        CatalogueReads reads;                 // default: the services on the application client
        std::unique_ptr<SoundPlayer> player;  // default: Qt Multimedia
        LiveWeightSource *weight = nullptr;   // default: the application's source
        std::function<QDateTime()> clock;     // default: the current time
    };

    explicit BillingController(QObject *parent = nullptr);
    explicit BillingController(Options options, QObject *parent = nullptr);
    ~BillingController() override;

    void onInit() override;
    void onClose() override;

    // --- fields ---
    BillingMode billingMode() const { return billingMode_; }
    bool isRestaurantMode() const { return billingMode_ == BillingMode::restaurant; }
    bool isTableOrder() const { return isTableOrder_; }
    QString floorName() const { return floorName_.value_or(QString()); }
    bool isEdit() const { return isEdit_; }
    bool isRefund() const { return isRefund_; }
    bool isRefundEdit() const { return isRefundEdit_; }
    QString billId() const { return billId_; }
    QString refundOfBillId() const { return refundOfBillId_; }
    QString invoiceNumber() const { return invoiceNumber_; }
    QString orderNumber() const { return orderNumber_; }
    QString currentHeldOrderId() const { return currentHeldOrderId_; }
    QDateTime billDate() const { return billDate_; }

    const QList<ProductModel> &orderItems() const { return orderItems_; }
    QVariantList orderItemsVariant() const;
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    int openItemCount() const { return openItemCount_; }
    QString kotNote() const { return kotNote_; }
    double subtotal() const { return subtotal_; }
    double totalTax() const { return totalTax_; }
    double discount() const { return discount_; }
    double grandTotal() const { return grandTotal_; }
    QString customerId() const { return customerId_; }
    const std::optional<CustomerModel> &selectedCustomer() const { return selectedCustomer_; }
    QVariant selectedCustomerVariant() const;
    int earnedPoints() const { return earnedPoints_; }
    int pointsToUse() const { return pointsToUse_; }

    double refundTotal() const { return refundTotal_; }
    double refundSubtotal() const { return refundSubtotal_; }
    double refundTax() const { return refundTax_; }
    QString selectedPaymentMethod() const { return selectedPaymentMethod_; }
    double paidAmount() const { return paidAmount_; }

    const QList<ProductModel> &products() const { return products_; }
    const QList<ProductModel> &catalogueProducts() const { return catalogueProducts_; }
    const QList<ProductModel> &filteredProducts() const { return filteredProducts_; }
    QVariantList filteredProductsVariant() const;
    const QList<CategoriesModel> &categories() const { return categories_; }
    QVariantList categoriesVariant() const;
    QString selectedCategoryId() const { return selectedCategoryId_; }
    void setSelectedCategoryId(const QString &id);
    const QList<TaxsettingsModel> &taxes() const { return taxes_; }
    const QList<PriceListModel> &priceLists() const { return priceLists_; }
    QVariantList priceListsVariant() const;
    const std::optional<PriceListModel> &selectedPriceList() const { return selectedPriceList_; }
    QVariant selectedPriceListVariant() const;
    const QList<ProductPortionModel> &portions() const { return portions_; }
    bool isLoadingCategories() const { return isLoadingCategories_; }
    bool isLoadingProducts() const { return isLoadingProducts_; }
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);

    QString inputValue() const { return inputValue_; }
    QString displayValue() const { return displayValue_; }

    bool isKOTEnable() const { return isKOTEnable_; }
    void setKOTEnable(bool on);
    bool isGuestBillEnable() const { return isGuestBillEnable_; }
    void setGuestBillEnable(bool on);
    bool isTableTransferEnable() const { return isTableTransferEnable_; }
    void setTableTransferEnable(bool on);
    QString terminalName() const { return terminalName_; }
    QString businessName() const { return businessName_; }
    QString businessAddress() const { return businessAddress_; }
    QString businessMobile() const { return businessMobile_; }
    QString storeTaxId() const { return storeTaxId_; }
    QString merchantName() const { return merchantName_; }
    QString upiId() const { return upiId_; }
    QString userId() const { return userId_; }
    QString userName() const { return userName_; }

    // --- store, switches and user, from the secure store ---
    QCoro::Task<> loadStore();
    QCoro::Task<> loadGuestBillEnable();
    QCoro::Task<> loadTableTransferEnable();
    QCoro::Task<> fetchUserAndTerminalInfo();

    // --- catalogue loading ---
    QCoro::Task<> fetchCategories();
    QCoro::Task<> fetchTaxes();
    QCoro::Task<> fetchProducts();
    QCoro::Task<> fetchPriceList();
    QCoro::Task<> fetchPortions();
    void addProducts();

    // Replaces the lines wholesale (restored or rebuilt orders) and totals them.
    void loadOrderItems(QList<ProductModel> lines);
    // The bill-level discount amount; it lowers the total, never the tax.
    void setDiscount(double amount);

    // --- resets ---
    void resetLocalOrderState();
    void resetToStandardMode();

    // --- sales screen frame and order header ---
    // Route entry: the arguments of the route on top, applied once per entry to it
    // (a rebuild of the view must not wipe an edit in progress).
    Q_INVOKABLE void getDatasFromArguments();
    QCoro::Task<> applyRouteArguments(int routeEntry, bool isBillingRoute, QVariant arguments);
    QCoro::Task<> clearInputs(bool clearHeldOrder = true);
    QCoro::Task<> removeBill();
    // Leaving the screen: a standard sale is parked as a held order and the screen
    // cleared; a table order goes back to the board with true.
    QCoro::Task<> leaveScreen();
    // The view's side of leaving and of the order header's buttons. Hold, remove
    // and pick ignore presses while one of them runs.
    Q_INVOKABLE void requestBack();
    Q_INVOKABLE void startHoldOrder();
    Q_INVOKABLE void startRemoveBill();
    Q_INVOKABLE void startPickHeldOrder(const QString &id);
    Q_INVOKABLE void loadHeldOrders();
    Q_INVOKABLE void startCheckout();
    Q_INVOKABLE void selectPriceListById(const QString &id);
    Q_INVOKABLE void fetchCustomerName(const QString &customerId);
    Q_INVOKABLE void cycleView();
    Q_INVOKABLE void toggleNumericView();
    Q_INVOKABLE void toggleActionsExpanded();
    // The order-note field's text after a preset chip was tapped.
    Q_INVOKABLE static QString withNotePreset(const QString &text, const QString &preset);
    ViewType currentView() const { return currentView_; }
    ViewType nextView() const;
    QString nextViewIcon() const;
    bool isNumericViewVisible() const { return isNumericViewVisible_; }
    bool isGridView() const { return isGridView_; }
    void setGridView(bool grid);
    QVariant selectedTable() const { return selectedTable_; }
    bool hasRefundItems() const { return !refundItems_.isEmpty(); }
    bool isActionsExpanded() const { return isActionsExpanded_; }
    QStringList orderNoteSuggestions() const { return orderNoteSuggestions_; }
    QVariantList heldOrderRows() const;
    QString heldSearchText() const { return heldSearchText_; }
    void setHeldSearchText(const QString &text);
    QVariantMap customerNames() const { return customerNames_; }
    bool isOrderActionRunning() const { return isOrderActionRunning_; }
    // The table of a table order has no services yet: releasing it on removal is
    // this hook's (none: the table is left as it is).
    using TableRelease = std::function<QCoro::Task<>(QVariant table)>;
    void setTableRelease(TableRelease release) { tableRelease_ = std::move(release); }

    // --- totals and taxes ---
    void recalculateTotals();
    QList<ProductModel> activeOrderItems() const;
    static double lineBaseAmount(const ProductModel &line);
    double taxRateForId(const std::optional<QString> &taxId) const;
    double computeTaxAmount(const ProductModel &line) const;
    ProductModel withTaxAmount(const ProductModel &line) const;
    // The tax of one unit of the line (a piece or a kilogram): an amount, not a rate.
    double getTaxRate(const ProductModel &line) const;
    // The rate in percent of the line's tax configuration.
    double ultaTax(const ProductModel &line) const;
    QString resolveKotStatus(const ProductModel &line) const;
    ProductModel ensureKotNotSent(const ProductModel &line) const;

    // --- held orders and order numbers (billing_held_orders.cpp) ---
    HeldPayloadSource heldPayloadSource() const;
    Json buildHeldOrderPayload() const;
    HeldOrderContext heldOrderContext() const;
    HeldOrderSaver &heldOrderSaver() { return *heldSaver_; }
    OrderNumbers &orderNumbers() { return *orderNumbers_; }
    QCoro::Task<> holdOrder();
    QCoro::Task<bool> autoHold();
    QCoro::Task<bool> restoreHeldOrder(QString id);
    // A held order picked from the list: kept as the device copy, restored, and
    // its row released only when the restore succeeded.
    QCoro::Task<bool> pickHeldOrder(HeldOrdersModel order);
    QCoro::Task<std::optional<bool>> listHeldOrders();
    QCoro::Task<bool> releaseHeldOrder(QString id);
    // The order was paid or thrown away: no row, no device copy, a new generation.
    QCoro::Task<> forgetHeldOrder();
    const QList<HeldOrdersModel> &heldOrders() const { return heldOrders_; }
    bool isLoadingHeldOrders() const { return isLoadingHeldOrders_; }

    // The first active product carrying exactly this code; an empty code names none.
    const ProductModel *findProductByCode(const QString &code) const;

    // --- adding items ---
    QCoro::Task<> addProductByCodeDirect(QString code);
    // A catalogue tile or row: adds that very product, with or without a code.
    QCoro::Task<> addCatalogueProduct(ProductModel product);
    Q_INVOKABLE void tapProduct(const QString &productId);
    void addProduct(const QString &code, std::optional<double> price = std::nullopt,
                    std::optional<QString> portionId = std::nullopt,
                    std::optional<QString> portionName = std::nullopt);
    // Kilograms of a stable, positive reading of the scale; 0 otherwise.
    double getLiveWeightFromScale() const;
    void playAddSound();
    void playNotFoundSound();
    void playRemoveSound();
    void playClickSound();
    void playSound(const QString &assetPath);
    SoundQueue &soundQueue() { return *sounds_; }

    // --- portions and price lists ---
    QCoro::Task<> handlePortionSelection(ProductModel product);
    QCoro::Task<std::optional<QList<ProductPortionTypesModel>>> fetchProductPortionTypes(QString productId);
    bool shouldShowPriceList() const;
    QCoro::Task<> selectPriceList(PriceListModel priceList);
    bool isPortionPickerOpen() const { return isPortionPickerOpen_; }

    // The one toast path of the order: the same text is not repeated within 1000 ms.
    void showToast(const QString &text);

    // --- checkout: payment lines, loyalty, UPI, saving the bill (billing_checkout.cpp) ---
    // Runs the checks of the order and opens the payment screen.
    QCoro::Task<> checkout();
    // Drops the payment lines of a method code (any case) and recomputes the balance.
    void removePaymentLinesOfCode(const QString &code);

    // --- discounts and customers (billing_customers.cpp) ---
    // The discount dialog; the keypad's "%" key opens it.
    void showDiscountOptions();
    // Attaches the customer of a loyalty member code typed or scanned at the till.
    QCoro::Task<> handleCustomerCode(QString code);
    QCoro::Task<std::optional<CustomerModel>> getCustomerById(QString id);

    // Coroutines take their arguments by value: a reference into a list could dangle
    // across a wait.

    // The line editor of a product sold at a price set at the till; answers the
    // edited candidate, or nothing when dismissed.
    using LineEditor = std::function<QCoro::Task<std::optional<ProductModel>>(const ProductModel &product)>;
    void setLineEditor(LineEditor editor) { lineEditor_ = std::move(editor); }

    // One choice of the portion picker.
    struct PortionDisplay
    {
        ProductPortionTypesModel portionType;
        ProductPortionModel portion;
        std::optional<double> price;
    };
    // The portion dialog: answers the index of the chosen entry, or nothing.
    using PortionChooser = std::function<QCoro::Task<std::optional<int>>(const ProductModel &product,
                                                                          const QList<PortionDisplay> &choices)>;
    void setPortionChooser(PortionChooser chooser) { portionChooser_ = std::move(chooser); }

    // Loaded lists applied as the loaders apply them (the loaders' second half).
    void applyCategories(std::optional<QList<CategoriesModel>> list);
    void applyTaxes(std::optional<QList<TaxsettingsModel>> list);
    void applyProducts(std::optional<QList<ProductModel>> list);
    void applyPriceLists(std::optional<QList<PriceListModel>> list);
    void applyPortions(std::optional<QList<ProductPortionModel>> list);

signals:
    void contextChanged();
    void orderItemsChanged();
    void totalsChanged();
    void customerChanged();
    void refundChanged();
    void paymentChanged();
    void catalogueChanged();
    void priceListsChanged();
    void loadingChanged();
    void searchTextChanged();
    void keypadChanged();
    void switchesChanged();
    void storeChanged();
    // Every change of the order ends here; the held-order auto-save listens.
    void autoSaveRequested();
    // The totals moved while lines exist: the points line and earned points follow.
    void pointsRefreshRequested();
    void scrollToBottomRequested();

    // Sales screen frame and order header
    void viewChanged();
    void actionsExpandedChanged();
    void heldOrdersChanged();
    void customerNamesChanged();
    void orderActionRunningChanged();
    void heldOrderPicked(bool restored);

private slots:
    void onRestaurantBillingChanged();

private:
    // The current language's text of a translation key.
    static QString translated(const char *key);
    void initializeApp();
    void watchRestaurantBilling();
    void setKeypad(const QString &input, const QString &display);
    void clearKeypad() { setKeypad({}, {}); }
    void setTotals(double subtotal, double totalTax, double discount, double grandTotal);
    void resetOrderLines();
    void refreshAllLineTaxes();
    void triggerAutoSave();
    const TaxsettingsModel *findTax(const QString &taxId) const;
    int indexOfLine(const QString &lineId) const;

    QCoro::Task<> addItemByCode(QString code);
    QCoro::Task<> addResolvedProduct(std::optional<ProductModel> product);
    void addProductAt(const ProductModel &product, std::optional<double> price, std::optional<QString> portionId,
                      std::optional<QString> portionName);
    void finishAdding();
    QCoro::Task<std::optional<ProductModel>> openLineEditor(const ProductModel &product);
    QCoro::Task<std::optional<int>> choosePortion(const ProductModel &product, const QList<PortionDisplay> &choices);

    static QVariantList toVariantList(const auto &records);

    // Order context
    BillingMode billingMode_ = BillingMode::standard;
    QVariant selectedTable_; // the table record of a table order
    std::optional<QString> floorName_;
    bool isTableOrder_ = false;
    QString lastContextKey_;
    bool isEdit_ = false, isRefund_ = false, isRefundEdit_ = false;
    QString billId_, refundOfBillId_, invoiceNumber_;
    QDateTime billDate_;
    QString orderNumber_, currentHeldOrderId_;

    // Order contents and totals
    QList<ProductModel> orderItems_;
    int selectedIndex_ = -1;
    int openItemCount_ = 0;
    QString kotNote_;
    double subtotal_ = 0, totalTax_ = 0, discount_ = 0, grandTotal_ = 0;
    std::optional<CustomerModel> selectedCustomer_;
    QString customerId_;
    std::optional<LoyaltyMembershipsModel> loyaltyMembership_;
    int earnedPoints_ = 0, pointsToUse_ = 0;

    // Refund selection and payment
    QList<ProductModel> refundItems_;
    double refundTotal_ = 0, refundSubtotal_ = 0, refundTax_ = 0;
    QString selectedPaymentMethod_;
    QVariantList paymentLines_;
    double paidAmount_ = 0, balanceAmount_ = 0;

    // Catalogue
    QList<ProductModel> products_, catalogueProducts_, filteredProducts_;
    QHash<QString, qsizetype> productByCode_; // first product of each code in products_
    QList<CategoriesModel> categories_;
    QString selectedCategoryId_;
    QList<TaxsettingsModel> taxes_;
    QList<PriceListModel> priceLists_;
    std::optional<PriceListModel> selectedPriceList_;
    QList<ProductPortionModel> portions_;
    bool isLoadingCategories_ = false, isLoadingProducts_ = false;
    QString searchText_;

    // Sales screen frame and order header
    ViewType currentView_ = ViewType::numeric;
    bool isNumericViewVisible_ = true;
    bool isGridView_ = true;
    bool isActionsExpanded_ = false;
    QStringList orderNoteSuggestions_ = makeOrderNoteSuggestions();
    QString heldSearchText_;
    QVariantMap customerNames_;
    QSet<QString> pendingCustomerLookups_;
    bool isOrderActionRunning_ = false;
    int appliedRouteEntry_ = -1;      // the route entry whose arguments are applied
    bool appliedEntryIsRoute_ = false; // that entry was "/billing" itself, not the home page
    TableRelease tableRelease_;
    static QStringList makeOrderNoteSuggestions();
    QCoro::Task<> cleanUpAfterLeaving();
    QCoro::Task<> runOrderAction(std::function<QCoro::Task<>()> action);
    QCoro::Task<> pickHeldOrderFromSheet(HeldOrdersModel order);
    void applyBillArgument(const QVariant &value);
    void applyPaymentArgument(const QVariant &value);
    void applyBillItemsArgument(const QVariant &value);
    QCoro::Task<> attachCustomerInBackground(QString id);
    QCoro::Task<> lookUpCustomerName(QString id);
    void setOrderActionRunning(bool running);

    // Keypad
    QString inputValue_, displayValue_;

    // Switches, store and user
    bool isKOTEnable_ = false, isGuestBillEnable_ = false, isTableTransferEnable_ = false;
    QString terminalName_;
    QString businessName_, businessAddress_, businessMobile_, storeTaxId_, merchantName_, upiId_;
    QString userId_, userName_;

    // Guards
    bool isClearingInputs_ = false;
    bool isPortionPickerOpen_ = false;
    std::optional<QString> lastToastMessage_;
    std::optional<QDateTime> lastToastAt_;

    // Collaborators
    CatalogueReads reads_;
    std::unique_ptr<SoundQueue> sounds_;
    QPointer<LiveWeightSource> weight_;
    std::function<QDateTime()> clock_;
    LineEditor lineEditor_;
    PortionChooser portionChooser_;
    QPointer<QObject> billingModeController_;

    // Held orders (billing_held_orders.cpp)
    bool editModesOn() const { return isEdit_ || isRefund_ || isRefundEdit_; }
    QString billingModeName() const;
    QCoro::Task<bool> persistHeldOrder(bool clearInputsAfter, QString failureMessage, bool isNewOrder,
                                       bool showSuccessToast);
    std::unique_ptr<HeldOrderSaver> makeHeldOrderSaver();
    std::unique_ptr<OrderNumbers> makeOrderNumbers();
    HeldOrdersServices heldServices_;
    std::unique_ptr<HeldOrderSaver> heldSaver_ = makeHeldOrderSaver();
    std::unique_ptr<OrderNumbers> orderNumbers_ = makeOrderNumbers();
    QList<HeldOrdersModel> heldOrders_;
    bool isLoadingHeldOrders_ = false;
    QMetaObject::Connection restaurantBillingWatch_;
};

} // namespace orvek
