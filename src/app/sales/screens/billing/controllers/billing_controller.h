#pragma once

#include "core/controller.h"
#include "sales/screens/billing/controllers/bill_checkout.h"
#include "sales/screens/billing/controllers/billing_controller_options.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/item_entry.h"
#include "sales/screens/billing/controllers/line_edits.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/order_customer.h"
#include "sales/screens/billing/controllers/order_discount.h"
#include "sales/screens/billing/controllers/order_payment.h"
#include "sales/screens/billing/controllers/held_order_flow.h"
#include "sales/screens/billing/controllers/kitchen_tickets.h"
#include "sales/screens/billing/controllers/till_details.h"
#include "sales/screens/billing/controllers/portion_choice.h"
#include "sales/screens/billing/controllers/order_refund.h"
#include "sales/screens/billing/controllers/order_keypad.h"
#include "sales/screens/billing/controllers/order_notices.h"
#include "sales/screens/billing/controllers/order_actions.h"
#include "sales/screens/billing/controllers/route_arguments.h"
#include "sales/screens/billing/controllers/sales_screen_frame.h"
#include "sales/screens/billing/controllers/table_transfer.h"
#include "widgets/top_bar_state.h"

#include <QDateTime>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orvek {

class BackendClient;
class BillingModeController;

Q_MOC_INCLUDE("store/controllers/billing_mode_controller.h")

// The order of the sales screen, as its views reach it. One instance serves the home
// view's sales page and "/billing". Its state lives in the parts below, one concern
// each; what stays here is what ties them together: start-up, resets and totals.
class BillingController : public orvek::Controller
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
    // The bill discount as the cashier enters it: its dialog, its checks, its removal
    Q_PROPERTY(orvek::OrderDiscount *discount READ discount CONSTANT)
    // The lines picked for a refund and what the refund gives back
    Q_PROPERTY(orvek::OrderRefund *refund READ refund CONSTANT)
    // Checkout: the payment screen's lines, methods, UPI sheet and save in progress
    Q_PROPERTY(orvek::OrderPayment *payment READ payment CONSTANT)
    // Opening the payment screen, saving the bill and its receipt, the guest bill
    Q_PROPERTY(orvek::BillCheckout *checkout READ checkout CONSTANT)
    // Catalogue: products, categories, price lists, the panel's search and their loading
    Q_PROPERTY(orvek::CatalogueBrowser *catalogue READ catalogue CONSTANT)
    // Adding items: codes, catalogue tiles, portions, the scale, price lists; the sounds
    Q_PROPERTY(orvek::ItemEntry *entry READ entry CONSTANT)
    // Changing lines after they were added: the editor, the scale again, notes, removing
    Q_PROPERTY(orvek::LineEdits *edits READ edits CONSTANT)
    // The keypad's entry and grammar, the hardware keys
    Q_PROPERTY(orvek::OrderKeypad *keypad READ keypad CONSTANT)
    // Kitchen order tickets: whether a line is due, the send in progress
    Q_PROPERTY(orvek::KitchenTickets *kitchen READ kitchen CONSTANT)
    // The restaurant switches, the store's details, the member and the terminal
    Q_PROPERTY(orvek::TillDetails *till READ till CONSTANT)
    // Sales screen frame: its panels, the header's extra actions, the note presets
    Q_PROPERTY(orvek::SalesScreenFrame *frame READ frame CONSTANT)
    // Held orders and order numbers: hold, restore, pick, release; the held-orders sheet's list
    Q_PROPERTY(orvek::HeldOrderFlow *held READ held CONSTANT)
    // The order header's leaving and removing, and the busy flag the header's actions share
    Q_PROPERTY(orvek::OrderActions *actions READ actions CONSTANT)
    // Moving the table's order to another table, or merging it into that table's order
    Q_PROPERTY(orvek::TableTransfer *transfer READ transfer CONSTANT)
    // The device's billing modes: under restaurant billing the payment screen asks for the final bill's right
    Q_PROPERTY(orvek::BillingModeController *billingModes READ billingModes CONSTANT)
    // What the top bar over the order shows, as the home screen keeps it; none without a home screen
    Q_PROPERTY(orvek::TopBarState *topBar READ topBar CONSTANT)

public:
    using BillingMode = OrderContext::BillingMode;

    using Options = BillingControllerOptions;

    explicit BillingController(QObject *parent = nullptr);
    explicit BillingController(Options options, QObject *parent = nullptr);
    ~BillingController() override;
    // The client the order's services call; throws without one, as the application's does.
    BackendClient &client() const;

    void onInit() override;
    void onClose() override;

    // --- the parts ---
    OrderLines *lines() const { return lines_; }
    CatalogueBrowser *catalogue() const { return catalogue_; }
    OrderKeypad *keypad() const { return keypad_; }
    SalesScreenFrame *frame() const { return frame_; }
    TillDetails *till() const { return till_; }
    BillingModeController *billingModes() const;
    TopBarState *topBar() const { return topBar_; }

    // --- catalogue loading ---
    QCoro::Task<> fetchCategories() { return catalogue_->fetchCategories(); }
    QCoro::Task<> fetchProducts() { return catalogue_->fetchProducts(); }

    // Replaces the lines wholesale (restored or rebuilt orders) and totals them.
    void loadOrderItems(QList<ProductModel> lines);

    // --- resets ---
    void resetLocalOrderState();
    void resetToStandardMode();

    // --- sales screen frame and order header ---
    // Route entry: the arguments of the route on top, applied once per entry to it
    // (a rebuild of the view must not wipe an edit in progress).
    Q_INVOKABLE void getDatasFromArguments() { arguments_->applyCurrentRoute(); }
    RouteArguments *arguments() const { return arguments_; }
    // Leaving, removing the order, and the busy flag of the header's actions.
    OrderActions *actions() const { return actions_; }
    // The order header's Table Transfer key, one order action at a time.
    Q_INVOKABLE void transferTable() { actions_->runOrderAction([this] { return transfer_->run(); }); }
    TableTransfer *transfer() const { return transfer_; }
    Q_INVOKABLE void cycleView() { frame_->cycleView(); }
    Q_INVOKABLE void toggleNumericView() { frame_->toggleNumericView(); }

    // --- totals and taxes ---
    OrderAmounts *amounts() const { return amounts_; }
    void recalculateTotals();

    // --- held orders and order numbers (HeldOrderFlow; its view of the order: billing_held_orders.cpp) ---
    HeldOrderFlow *held() const { return held_; }

    // --- adding items, the scale, the sounds, portions and price lists ---
    ItemEntry *entry() const { return entry_; }

    // --- the keypad (OrderKeypad; what its keys do to the order: billing_keypad.cpp) ---
    Q_INVOKABLE void onButtonPressed(const QString &key) { keypad_->onButtonPressed(key); }
    // A line within the order's bounds of amount and price; else the refusal is
    // shown and the caller leaves the order as it was.
    bool acceptsLine(const ProductModel &line);
    // The refund pick (OrderRefund).
    OrderRefund *refund() const { return refund_; }

    // --- editing lines (LineEdits) ---
    LineEdits *edits() const { return edits_; }

    KitchenTickets *kitchen() const { return kitchen_; }
    // The order's one toast path (OrderNotices).
    void showToast(const QString &text) { notices_.toast(text); }

    // --- checkout: the payment screen and saving the bill (BillCheckout), loyalty, UPI ---
    BillCheckout *checkout() const { return checkout_; }
    OrderContext *context() const { return context_; }
    OrderPayment *payment() { return payment_; }

    // Clears the order's lines, note, payment lines and loyalty; with clearHeldOrder
    // its held row and device copy go too (billing_clear_order.cpp).
    QCoro::Task<> clearInputs(bool clearHeldOrder = true);

    // --- discounts and customers (OrderDiscount, OrderCustomer) ---
    OrderCustomer *customer() const { return customer_; }
    OrderDiscount *discount() const { return discount_; }

signals:
    // Every change of the order ends here; the held-order auto-save listens.
    void autoSaveRequested();
    // The totals moved while lines exist: the points line and earned points follow.
    void pointsRefreshRequested();

private slots:
    void onRestaurantBillingChanged();

private:
    // The controller's own steps that the order's parts call back, made once for all of them.
    struct Hooks
    {
        std::function<void(const QString &text)> toast;
        std::function<bool(const QString &code)> requireRight;
        std::function<bool(const ProductModel &line)> acceptsLine;
        std::function<void()> retotal;
        std::function<void()> autoSave;
        std::function<void(QList<ProductModel> lines)> loadLines;
    };
    Hooks ownHooks();
    const Hooks hooks_ = ownHooks();

    void initializeApp();
    void watchRestaurantBilling();
    // What the keypad's keys read and write of the order.
    OrderKeypad::Order keypadOrder();
    void resetOrderLines();
    void triggerAutoSave();

    // What adding an item asks of the order.
    ItemEntry::Order entryOrder();

    // Checkout (billing_checkout.cpp): what the checkout reads and does of the order.
    BillCheckout::Order checkoutOrder();
    BillCheckout *checkout_ = nullptr;

    // Guards
    bool isClearingInputs_ = false;

    // Collaborators
    std::function<QDateTime()> clock_;
    OrderNotices notices_; // the toasts and the member's rights
    QPointer<BillingModeController> billingModes_;
    QPointer<TopBarState> topBar_;
    OrderContext *context_ = nullptr;
    OrderPayment *payment_ = nullptr;
    OrderCustomer *customer_ = nullptr;
    OrderDiscount *discount_ = nullptr;
    CatalogueBrowser *catalogue_ = nullptr;
    OrderLines *lines_ = nullptr;
    OrderRefund *refund_ = nullptr;
    OrderAmounts *amounts_ = nullptr;
    OrderKeypad *keypad_ = nullptr;
    ItemEntry *entry_ = nullptr;
    LineEdits *edits_ = nullptr;
    TableTransfer *transfer_ = nullptr;
    SalesScreenFrame *frame_ = nullptr;
    KitchenTickets *kitchen_ = nullptr;
    TillDetails *till_ = nullptr;
    OrderActions *actions_ = nullptr;
    RouteArguments *arguments_ = nullptr;
    BackendClient *client_ = nullptr;

    // Held orders (billing_held_orders.cpp)
    HeldOrderFlow::Order heldOrder();
    HeldOrderFlow *held_ = nullptr;
    QMetaObject::Connection restaurantBillingWatch_;
};

} // namespace orvek
