#pragma once

#include "core/controller.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/item_entry.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/order_customer.h"
#include "sales/screens/billing/controllers/order_payment.h"
#include "sales/screens/billing/controllers/held_order_list.h"
#include "sales/screens/billing/controllers/kitchen_tickets.h"
#include "sales/screens/billing/controllers/till_details.h"
#include "sales/screens/billing/controllers/portion_choice.h"
#include "sales/screens/billing/controllers/sale_end.h"
#include "sales/screens/billing/controllers/order_refund.h"
#include "sales/screens/billing/controllers/order_keypad.h"
#include "sales/screens/billing/controllers/sales_screen_frame.h"
#include "sales/models/render_print2_model.h"
#include "sales/services/bill_request_body.h"
#include "customers/models/customer_model.h"
#include "sales/controllers/held_order_context.h"
#include "sales/controllers/held_order_saver.h"
#include "sales/controllers/order_numbers.h"
#include "sales/models/held_order_payload.h"
#include "customers/models/loyalty_memberships_model.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orvek {

class BackendClient;
class BillingModeController;

// The order of the sales screen: its lines, totals and taxes, the catalogue it is
// assembled from, the order context, and the toasts and sounds of the order's
// operations. One instance serves the home view's sales page and "/billing".
//
// The class is split by concern: billing_controller.cpp (fields, start-up, store,
// resets, toast), billing_totals.cpp (totals); adding items, the scale, the sounds,
// portions and price lists are the part ItemEntry.
class BillingController : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the home and billing bindings")

    // Which order: counter or table, sale, edit or refund, its numbers
    Q_PROPERTY(orvek::OrderContext *context READ context CONSTANT)

    // The lines, the selected row, the open items and the kitchen note; the lines' taxes
    Q_PROPERTY(orvek::OrderLines *lines READ lines CONSTANT)
    // What the lines come to: subtotal, tax, discount and total
    Q_PROPERTY(orvek::OrderAmounts *amounts READ amounts CONSTANT)
    // Who is attached, their loyalty and points, held orders' customer names
    Q_PROPERTY(orvek::OrderCustomer *customer READ customer CONSTANT)

    // The lines picked for a refund and what the refund gives back
    Q_PROPERTY(orvek::OrderRefund *refund READ refund CONSTANT)

    // Checkout: the payment screen's lines, methods, UPI sheet and save in progress
    Q_PROPERTY(orvek::OrderPayment *payment READ payment CONSTANT)

    // Catalogue: products, categories, price lists, the panel's search and their loading
    Q_PROPERTY(orvek::CatalogueBrowser *catalogue READ catalogue CONSTANT)

    // Adding items: codes, catalogue tiles, portions, the scale, price lists; the sounds
    Q_PROPERTY(orvek::ItemEntry *entry READ entry CONSTANT)

    // The keypad's entry and grammar, the hardware keys
    Q_PROPERTY(orvek::OrderKeypad *keypad READ keypad CONSTANT)

    // Kitchen order tickets: whether a line is due, the send in progress
    Q_PROPERTY(orvek::KitchenTickets *kitchen READ kitchen CONSTANT)

    // The restaurant switches, the store's details, the member and the terminal
    Q_PROPERTY(orvek::TillDetails *till READ till CONSTANT)

    // Sales screen frame: its panels, the header's extra actions, the note presets
    Q_PROPERTY(orvek::SalesScreenFrame *frame READ frame CONSTANT)
    // The held-orders sheet: the context's held orders, their search and loading
    Q_PROPERTY(orvek::HeldOrderList *heldOrders READ heldOrders CONSTANT)
    Q_PROPERTY(bool isOrderActionRunning READ isOrderActionRunning NOTIFY orderActionRunningChanged)

public:
    using BillingMode = OrderContext::BillingMode;

    struct Options
    {
        CatalogueReads reads;                 // default: the services on the application client
        std::unique_ptr<SoundPlayer> player;  // default: Qt Multimedia
        LiveWeightSource *weight = nullptr;   // default: the application's source
        std::function<QDateTime()> clock;     // default: the current time
        // default: the router (the table transfer opens the board to pick a table)
        std::function<QCoro::Task<QVariant>(QString path, QVariant arguments)> openRoute;
        std::function<bool(const QString &code)> allows; // default: the registered PermissionController
        // The backend client the order's services call; default: the application's, when there is one.
        BackendClient *client = nullptr;
        // The device's billing modes; default: the registered one.
        BillingModeController *billingModes = nullptr;
    };

    explicit BillingController(QObject *parent = nullptr);
    explicit BillingController(Options options, QObject *parent = nullptr);
    ~BillingController() override;
    // The client the order's services call; throws without one, as the application's does.
    BackendClient &client() const;

    void onInit() override;
    void onClose() override;

    // --- fields ---

    OrderLines *lines() const { return lines_; }
    CatalogueBrowser *catalogue() const { return catalogue_; }

    OrderKeypad *keypad() const { return keypad_; }
    SalesScreenFrame *frame() const { return frame_; }

    TillDetails *till() const { return till_; }

    // --- catalogue loading ---
    QCoro::Task<> fetchCategories() { return catalogue_->fetchCategories(); }
    QCoro::Task<> fetchProducts() { return catalogue_->fetchProducts(); }
    QCoro::Task<> fetchPriceList() { return catalogue_->fetchPriceList(); }
    QCoro::Task<> fetchPortions() { return catalogue_->fetchPortions(); }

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
    QCoro::Task<> removeBill();
    // --- table transfer (billing_table_transfer.cpp) ---
    // The order header's Table Transfer key: moves the open order to a table
    // picked on the board, or merges it into that table's open order.
    Q_INVOKABLE void transferTable();
    QCoro::Task<> runTableTransfer();
    // A dialog with "No" and "Yes" that a tap outside cannot dismiss; "Yes"
    // starts the action without waiting for it.
    QCoro::Task<> showConfirmationDialog(QString message, std::function<QCoro::Task<>()> action, QString title);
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
    Q_INVOKABLE void cycleView() { frame_->cycleView(); }
    Q_INVOKABLE void toggleNumericView() { frame_->toggleNumericView(); }
    bool isOrderActionRunning() const { return isOrderActionRunning_; }

    // --- totals and taxes ---
    OrderAmounts *amounts() const { return amounts_; }
    void recalculateTotals();

    // --- held orders and order numbers (billing_held_orders.cpp) ---
    HeldPayloadSource heldPayloadSource() const;
    Json buildHeldOrderPayload() const;
    HeldOrderContext heldOrderContext() const;
    HeldOrderSaver &heldOrderSaver() { return *heldSaver_; }
    OrderNumbers &orderNumbers() { return *orderNumbers_; }
    QCoro::Task<> holdOrder();
    QCoro::Task<bool> autoHold();
    // What a restored held order replaces: the order on the screen, parked as a held
    // order first, or only an empty cart (the screen's own opening on entry: a line
    // the cashier added meanwhile keeps the screen, and the held order stays held).
    enum class RestoreInto { parkingTheScreen, emptyCart };
    QCoro::Task<bool> restoreHeldOrder(QString id, RestoreInto into = RestoreInto::parkingTheScreen);
    // A held order picked from the list: kept as the device copy, restored, and
    // its row released only when the restore succeeded.
    QCoro::Task<bool> pickHeldOrder(HeldOrdersModel order);
    // Reads the context's held orders into the sheet's list.
    QCoro::Task<std::optional<bool>> listHeldOrders() { return heldOrders_->load(heldOrderContext()); }
    QCoro::Task<bool> releaseHeldOrder(QString id);
    // The order was paid or thrown away: no row, no device copy, a new generation.
    QCoro::Task<> forgetHeldOrder();
    HeldOrderList *heldOrders() const { return heldOrders_; }

    // --- adding items, the scale, the sounds, portions and price lists ---
    ItemEntry *entry() const { return entry_; }

    // --- the keypad (OrderKeypad; what its keys do to the order: billing_keypad.cpp) ---
    Q_INVOKABLE void onButtonPressed(const QString &key) { keypad_->onButtonPressed(key); }
    // A line within the order's bounds of amount and price; else the refusal is
    // shown and the caller leaves the order as it was.
    bool acceptsLine(const ProductModel &line);
    // The refund pick (OrderRefund) under the names the sales screen calls.
    OrderRefund *refund() const { return refund_; }
    Q_INVOKABLE void toggleRefundItemSelection(const orvek::ProductModel &line) { refund_->toggle(line); }
    Q_INVOKABLE void increaseRefundItemQuantity(const QString &lineId) { refund_->increase(lineId); }
    Q_INVOKABLE void decreaseRefundItemQuantity(const QString &lineId) { refund_->decrease(lineId); }
    Q_INVOKABLE void setRefundItemAmount(const QString &lineId, const QString &text)
    {
        refund_->setAmount(lineId, text);
    }
    Q_INVOKABLE void refreshAfterRefundChange() { refund_->recompute(); }
    void updateRefundTotal() { refund_->recompute(); }

    // --- editing lines (billing_line_edits.cpp) ---
    // The line editor; answers the edited line, or nothing when dismissed. With an
    // index the edited line replaces the line there.
    QCoro::Task<std::optional<ProductModel>> showEditDialog(ProductModel line, bool isEdit, int index);
    Q_INVOKABLE void editLineAt(int index);
    Q_INVOKABLE void removeItemAt(int index);
    Q_INVOKABLE void updateProductNote(int index, const QString &note);
    Q_INVOKABLE void updateKOTNote(const QString &note);
    // Weighs the line at the index again from the scale.
    Q_INVOKABLE void reMesure(int index);

    KitchenTickets *kitchen() const { return kitchen_; }

    // The one toast path of the order: the same text is not repeated within 1000 ms.
    void showToast(const QString &text);

    // --- checkout: payment lines, loyalty, UPI, saving the bill (billing_checkout.cpp) ---
    // Runs the checks of the order and opens the payment screen.
    QCoro::Task<> checkout();
    Q_INVOKABLE void startCheckout();
    // Resets the payment state, loads the customer's loyalty, opens the payment
    // screen and loads the methods.
    QCoro::Task<> showPaymentOptions(bool refund);
    OrderContext *context() const { return context_; }
    OrderPayment *payment() { return payment_; }
    QCoro::Task<> fetchPaymentMethods()
    {
        return payment_->fetchPaymentMethods(context_->isRefund() || context_->isRefundEdit());
    }
    void checkBalance() { payment_->checkBalance(); }
    // What the payment screen collects: the refund total on a refund, else the grand total.
    double amountDue() const { return context_->isRefund() ? refund_->refundTotal() : amounts_->grandTotal(); }

    // Loyalty (billing_loyalty.cpp)
    OrderCustomer *customer() const { return customer_; }
    QCoro::Task<std::optional<LoyaltyMembershipsModel>> getLoyaltyForCustomer(QString customerId)
    {
        return customer_->membershipOf(std::move(customerId));
    }
    // Follows the attached customer: their membership and the points the sale earns.
    QCoro::Task<> updateCustomerLoyalty();
    QCoro::Task<> calculateEarnedPoints();
    double earnedPointsEligibleAmount() const;
    QCoro::Task<> initUpiDetails() { return payment_->upi()->initUpiDetails(); }

    // Saving and printing the bill (billing_save_bill.cpp)
    QCoro::Task<> printBill();
    QCoro::Task<> saveBillWithoutPrinting();
    QCoro::Task<> printGuestBill();
    // The bill button: saves and prints, or only saves, as the receipt switch says.
    Q_INVOKABLE void pressBillButton();
    Q_INVOKABLE void pressGuestBill();
    // Cancel or back on the payment screen: the payment lines stay for now.
    Q_INVOKABLE void leavePaymentScreen();
    QCoro::Task<> clearInputs(bool clearHeldOrder = true);
    // The request of the bill as it stands. printPath: each line's tax as text.
    CreateBillArgs billArgs(bool printPath);
    Json guestBillRequest() const;
    // One key per order, sent with every save of it, so that a repeated save
    // (a lost answer, a retry) gets the first bill back; a new order gets a new key.
    QString billRequestKey();
    static QString paymentViewFile() { return QStringLiteral("sales/screens/billing/views/PaymentView.qml"); }
    OrderKind orderKind() const;
    // Clears the order as `end` says and closes the screens.
    QCoro::Task<> finishSale(SaleEnd end);
    // Frees a restaurant table once its bill is saved or its order removed
    // (status "free", no lock owner, its stored order number dropped). By
    // default through the table services on the application client.
    using TableRelease = std::function<QCoro::Task<>(QVariant table)>;
    void setTableRelease(TableRelease release) { tableRelease_ = std::move(release); }

    // --- discounts and customers (billing_customers.cpp) ---
    // The discount dialog; the keypad's "%" key opens it.
    Q_INVOKABLE void showDiscountOptions();
    // The dialog's "Apply": a percentage of the subtotal or an amount, as typed.
    // False, with a toast, for a value not above 0 or a discount above the subtotal.
    Q_INVOKABLE bool applyDiscountEntry(bool percentage, const QString &value);
    Q_INVOKABLE void removeDiscount();
    // Attaches the customer of a loyalty member code typed or scanned at the till.
    QCoro::Task<> handleCustomerCode(QString code);
    QCoro::Task<std::optional<CustomerModel>> getCustomerById(QString id) { return customer_->customerById(std::move(id)); }
    // Sets the id, then the record, and saves the order.
    void attachCustomer(const CustomerModel &customer);
    // Drops the customer, its membership and points, and the points payment line.
    Q_INVOKABLE void detachCustomer();
    // Resolves a held order's customer id into customerNames (once per id).
    QCoro::Task<> fetchCustomerName(QString id) { return customer_->fetchName(std::move(id)); }
    Q_INVOKABLE void requestCustomerName(const QString &id) { fetchCustomerName(id); }
    // The customer picker, and the attached customer's details (the picker when none).
    Q_INVOKABLE void showCustomerSheet();
    Q_INVOKABLE void showSelectedCustomerDialog();

    // Coroutines take their arguments by value: a reference into a list could dangle
    // across a wait.

signals:
    // Every change of the order ends here; the held-order auto-save listens.
    void autoSaveRequested();
    // The totals moved while lines exist: the points line and earned points follow.
    void pointsRefreshRequested();

    // Order header
    void orderActionRunningChanged();
    void heldOrderPicked(bool restored);

private slots:
    void onRestaurantBillingChanged();

private:
    // The current language's text of a translation key.
    static QString translated(const char *key);
    void initializeApp();
    void watchRestaurantBilling();
    // What the keypad's keys read and write of the order.
    OrderKeypad::Order keypadOrder();
    void resetOrderLines();
    void triggerAutoSave();

    // What adding an item asks of the order.
    ItemEntry::Order entryOrder();

    QString lastContextKey_; // the order context the open order belongs to

    mutable HeldLineJsonCache heldLineCache_; // the lines of the last payload, as JSON
    // Discounts and customers (billing_customers.cpp)
    QCoro::Task<> openDiscountDialog();

    // Checkout (billing_checkout.cpp, billing_payment_lines.cpp, billing_loyalty.cpp, billing_save_bill.cpp)
    void closePaymentScreen(const QVariant &result);
    void refreshMenuFigures();
    void fail(const QString &message);
    QString tableLabel() const;
    QCoro::Task<> freeTable();
    QCoro::Task<> printOnSavedPrinter(QByteArray bytes, std::optional<QString> preview);
    QCoro::Task<std::optional<RenderPrint2Model>> sendBill(bool printPath);
    bool refuseOverpayment();
    QMetaObject::Connection watchTotalsForPoints();
    quint64 billKeyGeneration_ = 0;
    QString billKey_;
    TableRelease tableRelease_;
    std::function<QCoro::Task<QVariant>(QString, QVariant)> openRoute_;
    std::function<bool(const QString &)> allows_;
    // Rights of the signed-in member (billing_rights.cpp).
    bool isAllowed(const QString &code) const;
    // False, with the not-found sound and a toast naming the permission, when the
    // member's role lacks it.
    bool requireRight(const QString &code);
    QMetaObject::Connection pointsWatch_ = watchTotalsForPoints();

    // Order header
    bool isOrderActionRunning_ = false;
    int appliedRouteEntry_ = -1;      // the route entry whose arguments are applied
    bool appliedEntryIsRoute_ = false; // that entry was "/billing" itself, not the home page
    QCoro::Task<> cleanUpAfterLeaving();
    QCoro::Task<> runOrderAction(std::function<QCoro::Task<>()> action);
    QCoro::Task<> pickHeldOrderFromSheet(HeldOrdersModel order);
    void applyBillArgument(const QVariant &value);
    void applyPaymentArgument(const QVariant &value);
    void applyBillItemsArgument(const QVariant &value);
    // "refundedItem": the lines of the bill's earlier refunds (a refund only).
    void applyRefundedArgument(const QVariant &value);
    QCoro::Task<> attachCustomerInBackground(QString id);
    void setOrderActionRunning(bool running);


    // Guards
    bool isClearingInputs_ = false;
    std::optional<QString> lastToastMessage_;
    std::optional<QDateTime> lastToastAt_;

    // Collaborators
    std::function<QDateTime()> clock_;
    QPointer<BillingModeController> billingModes_;
    OrderContext *context_ = nullptr;
    OrderPayment *payment_ = nullptr;
    OrderCustomer *customer_ = nullptr;
    CatalogueBrowser *catalogue_ = nullptr;
    OrderLines *lines_ = nullptr;
    OrderRefund *refund_ = nullptr;
    OrderAmounts *amounts_ = nullptr;
    OrderKeypad *keypad_ = nullptr;
    ItemEntry *entry_ = nullptr;
    SalesScreenFrame *frame_ = nullptr;
    KitchenTickets *kitchen_ = nullptr;
    TillDetails *till_ = nullptr;
    BackendClient *client_ = nullptr;

    // Held orders (billing_held_orders.cpp)
    QString billingModeName() const;
    QCoro::Task<bool> persistHeldOrder(bool clearInputsAfter, QString failureMessage, bool isNewOrder,
                                       bool showSuccessToast);
    std::unique_ptr<HeldOrderSaver> makeHeldOrderSaver();
    std::unique_ptr<OrderNumbers> makeOrderNumbers();
    // This terminal opens the held order (one claim in the backend); false, with
    // the reason toasted, when another terminal has it open or, for an order
    // picked from the list, when its row is gone and it is not this device's copy.
    QCoro::Task<bool> claimHeldOrderForScreen(QString id, bool fromList);
    QCoro::Task<bool> restoreClaimedHeldOrder(QString id, RestoreInto into);
    HeldOrdersServices heldServices_;
    HeldOrderList *heldOrders_ = nullptr;
    std::unique_ptr<HeldOrderSaver> heldSaver_ = makeHeldOrderSaver();
    std::unique_ptr<OrderNumbers> orderNumbers_ = makeOrderNumbers();
    QMetaObject::Connection restaurantBillingWatch_;
};

} // namespace orvek
