/*
 * Builds the parts of the sales screen, connects them and resets them between orders. The
 * constructor hands each part pointers to the parts made before it, and callbacks for what it
 * needs from the controller or from parts made later. From then on changes travel by signal: new
 * lines refresh the kitchen tickets, while new totals, a new customer or a switch to refund bring
 * the payment up to date. onInit starts the loading and onClose stops the sounds and the watch on
 * restaurant billing. The resets at the end differ in how much of the order they drop.
 */
#include "sales/screens/billing/controllers/billing_controller.h"

#include "catalogue/catalogue_events.h"
#include "core/registry.h"
#include "core/router.h"
#include "people/services/member_sign_out.h"
#include "sales/screens/billing/controllers/customer_selection_controller.h"
#include "store/controllers/billing_mode_controller.h"
#include "restaurant/restaurant_events.h"
#include "store/store_events.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBilling, "orvek.billing")

namespace orvek {

namespace {

// The client the order's services call: the one handed in, else the application's.
BackendClient *orderClient(BackendClient *given)
{
    // The instance is touched only once it is initialized. With neither client the result is null,
    // and the parts are then built with a null client.
    if (!given && BackendClient::isInitialized())
        return &BackendClient::instance();
    return given;
}

// Fills in only the catalogue reads; the options left at their defaults make the constructor
// choose its own clock, sound player, weight source and route opener.
BillingController::Options applicationOptions()
{
    BillingController::Options options;
    if (BackendClient::isInitialized())
        options.reads = catalogueReadsFrom(BackendClient::instance());
    return options;
}

// What the sales screen keeps a copy of and the domains below it change: it reads again,
// or follows the switch, while it lives.
void followDomainsBelow(BillingController *controller)
{
    // The controller is the context object of these connections, so Qt drops them when it is
    // destroyed. The reload tasks are not awaited: a QCoro task runs on after its handle goes out
    // of scope.
    auto &catalogue = CatalogueEvents::instance();
    QObject::connect(&catalogue, &CatalogueEvents::priceListsChanged, controller,
                     [controller] { auto reload = controller->catalogue()->fetchPriceList(); });
    QObject::connect(&catalogue, &CatalogueEvents::portionsChanged, controller,
                     [controller] { auto reload = controller->catalogue()->fetchPortions(); });
    // Checkout lists the methods in the store's order and selects the first: after a
    // change it reads them again and selects the new first one.
    QObject::connect(&StoreEvents::instance(), &StoreEvents::paymentMethodsChanged, controller, [controller] {
        // Emptied before the read begins, so that this cannot undo the selection the read makes.
        controller->payment()->setSelectedPaymentMethod(QString());
        auto reload = controller->checkout()->fetchPaymentMethods();
    });
    auto &restaurant = RestaurantEvents::instance();
    TillDetails *till = controller->till();
    // These switches carry their new value in the signal, so it goes straight to the setter and
    // nothing is read again.
    QObject::connect(&restaurant, &RestaurantEvents::kotEnabledChanged, till, &TillDetails::setKOTEnable);
    QObject::connect(&restaurant, &RestaurantEvents::guestBillEnabledChanged, till, &TillDetails::setGuestBillEnable);
    QObject::connect(&restaurant, &RestaurantEvents::tableTransferEnabledChanged, till,
                     &TillDetails::setTableTransferEnable);
}

} // namespace

// Can be null, so test it before use as the restaurant billing methods below do.
BillingModeController *BillingController::billingModes() const
{
    return billingModes_;
}

BillingController::BillingController(QObject *parent) : BillingController(applicationOptions(), parent) {}

// The order of construction matters: a pointer passed to a part must already be set, while a
// lambda reads its member only when it runs. The sound callback given to notices_ uses entry_,
// which is made much later, so no refusal may be sounded before then. hooks_ has to be filled
// before the body starts, as the parts copy callbacks out of it.
BillingController::BillingController(Options options, QObject *parent)
    : Controller(parent),
      clock_(options.clock ? std::move(options.clock) : [] { return QDateTime::currentDateTime(); }),
      notices_(clock_, std::move(options.allows), [this] { return session(); }, [this] { entry_->playNotFoundSound(); }),
      billingModes_(options.billingModes ? options.billingModes
                                         : ControllerRegistry::instance().find<BillingModeController>()),
      topBar_(options.topBar)
{
    // Settled once and shared by the parts that call the backend, so that all of them talk to the
    // same client.
    BackendClient *client = client_ = orderClient(options.client);
    std::optional<PaymentMethodServices> methods;
    if (client)
        methods.emplace(*client);
    // The parts take this controller as their QObject parent, which deletes them along with it.
    context_ = new OrderContext(QDateTime::currentDateTime(), this);
    payment_ = new OrderPayment(std::move(methods), this);
    catalogue_ = new CatalogueBrowser(std::move(options.reads), billingModes_.data(), this);
    held_ = new HeldOrderFlow(client, clock_, this);
    amounts_ = new OrderAmounts(this);
    refund_ = new OrderRefund(this);
    till_ = new TillDetails(this);
    lines_ = new OrderLines(catalogue_, till_, context_, this);
    customer_ = new OrderCustomer(
        client, {.context = context_, .amounts = amounts_, .payment = payment_},
        {.requireRight = hooks_.requireRight,
         .toast = hooks_.toast,
         .sound = [this](bool found) { found ? entry_->playAddSound() : entry_->playNotFoundSound(); },
         .changed = hooks_.autoSave,
         .openSheet =
             [this](bool details) {
                 if (details)
                     orvek::showSelectedCustomerDialog(this);
                 else
                     orvek::showCustomerSheet(this);
             }},
        this);
    connect(this, &BillingController::pointsRefreshRequested, customer_, &OrderCustomer::refreshPoints);
    // held_ and kitchen_ need each other. held_ is therefore made first, kitchen_ gets its saver,
    // and follow() then hands kitchen_ back to held_ with the other parts. The saver's address is
    // kept, so held_ must not be replaced later.
    kitchen_ = new KitchenTickets(client, &held_->saver(), lines_, clock_, this);
    held_->follow({.context = context_,
                   .lines = lines_,
                   .amounts = amounts_,
                   .customer = customer_,
                   .till = till_,
                   .kitchen = kitchen_,
                   .catalogue = catalogue_},
                  heldOrder());
    connect(this, &BillingController::autoSaveRequested, &held_->saver(), &HeldOrderSaver::triggerAutoSave);
    kitchen_->follow({.kitchenOn = [this] { return till_->isKOTEnable(); },
                      .replaceLines =
                          [this](QList<ProductModel> lines) {
                              if (lines_->selectedIndex() >= lines.size())
                                  lines_->setSelectedIndex(-1);
                              lines_->setItems(std::move(lines));
                              recalculateTotals();
                          },
                      .mayPrint = [this] { return notices_.requireRight(QStringLiteral("pos.kot")); },
                      .toast = hooks_.toast});
    connect(lines_, &OrderLines::itemsChanged, kitchen_, &KitchenTickets::refresh);
    connect(till_, &TillDetails::isKOTEnableChanged, kitchen_, &KitchenTickets::refresh);
    till_->followSignedInUser(*this);
    // Read through a callback, so a refund is worked out from the lines and discount of that
    // moment rather than from a copy.
    refund_->follow([this] { return OrderRefund::Sale{lines_->items(), amounts_->discount()}; });
    keypad_ = new OrderKeypad(keypadOrder(), lines_, context_, refund_, this);
    // Needs keypad_, made just before, and is itself needed by edits_ below. From here on the
    // sound callbacks given out earlier have something to play on.
    entry_ = new ItemEntry(entryOrder(),
                           {.catalogue = catalogue_, .lines = lines_, .keypad = keypad_, .context = context_, .till = till_},
                           options.player ? std::move(options.player) : makeMediaSoundPlayer(),
                           options.weight ? options.weight : &LiveWeightSource::instance(), this);
    edits_ = new LineEdits({.toast = hooks_.toast,
                            .acceptsLine = hooks_.acceptsLine,
                            .retotal = hooks_.retotal,
                            .autoSave = hooks_.autoSave},
                           {.lines = lines_, .amounts = amounts_, .entry = entry_}, this);
    frame_ = new SalesScreenFrame(catalogue_, this);
    discount_ = new OrderDiscount({.requireRight = hooks_.requireRight,
                                   .toast = hooks_.toast,
                                   .retotal = hooks_.retotal},
                                  lines_, amounts_, this);
    // Made before actions_, which takes its pointer, and before payment_ is told what is due,
    // which it asks of this object.
    checkout_ = new BillCheckout({.context = context_,
                                  .lines = lines_,
                                  .payment = payment_,
                                  .customer = customer_,
                                  .amounts = amounts_,
                                  .refund = refund_,
                                  .till = till_,
                                  .heldSaver = &held_->saver(),
                                  .orderNumbers = &held_->orderNumbers()},
                                 client, checkoutOrder(), this);
    // actions_ and arguments_ call each other. arguments_ does not exist yet at this point, so the
    // callbacks reach it through the controller when they run, and none of them may run during
    // construction.
    actions_ = new OrderActions(
        {.toast = hooks_.toast,
         .loadLines = hooks_.loadLines,
         .clearInputs = [this](bool clearHeldOrder) { return clearInputs(clearHeldOrder); },
         .toStandardMode = [this] { resetToStandardMode(); },
         .forgetContext = [this] { arguments_->forgetContext(); },
         .leftByItself = [this] { arguments_->noteLeftByItself(); }},
        {.context = context_, .lines = lines_, .held = held_, .checkout = checkout_, .till = till_}, this);
    // Another terminal has the order on this screen now: the screen lets it go.
    connect(held_, &HeldOrderFlow::openedElsewhere, actions_,
            [actions = actions_](const QString &holderName) { actions->leaveOrderOpenedElsewhere(holderName); });
    // Signing out ends the session: the order on the screen is given back first.
    beforeSessionEnds(this, [this] { return held_->putAway(); });
    arguments_ = new RouteArguments(
        {.resetOrder = [this] { resetLocalOrderState(); },
         .loadLines = hooks_.loadLines,
         .cleanUpAfterLeaving = [this] { return actions_->cleanUpAfterLeaving(); }},
        {.context = context_, .held = held_, .lines = lines_, .kitchen = kitchen_, .customer = customer_,
         .amounts = amounts_, .payment = payment_, .catalogue = catalogue_, .refund = refund_},
        clock_, this);
    // The payment asks for these values each time it needs them and keeps no reference to the
    // other parts. An attached customer is recognised by a customer id that is not empty.
    payment_->follow([this] {
        return OrderPayment::Order{checkout_->amountDue(), customer_->pointsBalance(),
                                   !customer_->customerId().isEmpty(), customer_->customerId()};
    });
    // The payment follows what is due and the customer's points as they change.
    connect(amounts_, &OrderAmounts::grandTotalChanged, payment_, &OrderPayment::sync);
    connect(refund_, &OrderRefund::refundTotalChanged, payment_, &OrderPayment::sync);
    for (auto moved : {&OrderCustomer::customerIdChanged, &OrderCustomer::loyaltyMembershipChanged})
        connect(customer_, moved, payment_, &OrderPayment::sync);
    // The amount due changes from the grand total to the refund total with this switch, even when
    // neither total has changed itself, so it needs its own connection.
    connect(context_, &OrderContext::isRefundChanged, payment_, &OrderPayment::sync);
    // Moved out of the options before the test, so a caller's opener is used when there is one and
    // the router otherwise.
    TableTransfer::RouteOpener openRoute = std::move(options.openRoute);
    if (!openRoute)
        openRoute = [](QString path, QVariant arguments) { return Router::instance().toNamed(path, arguments); };
    transfer_ = new TableTransfer({.requireRight = hooks_.requireRight,
                                   .toast = hooks_.toast,
                                   .loadLines = hooks_.loadLines},
                                  {.lines = lines_, .amounts = amounts_, .context = context_, .held = held_, .till = till_},
                                  client,
                                  std::move(openRoute), this);
    // Comes last because its handlers go through the controller to the catalogue, payment,
    // checkout and till, which all exist by now.
    followDomainsBelow(this);
}

BillingController::~BillingController() = default;

// The callbacks capture the controller, and the parts that hold copies of them are its children,
// so they must not be handed to anything that outlives it.
BillingController::Hooks BillingController::ownHooks()
{
    return {.toast = [this](const QString &text) { notices_.toast(text); },
            .requireRight = [this](const QString &code) { return notices_.requireRight(code); },
            .acceptsLine = [this](const ProductModel &line) { return acceptsLine(line); },
            .retotal = [this] { recalculateTotals(); },
            .autoSave = [this] { triggerAutoSave(); },
            .loadLines = [this](QList<ProductModel> lines) { loadOrderItems(std::move(lines)); }};
}

// For callers that cannot work without a client: they get an exception where the parts built above
// get a null pointer.
BackendClient &BillingController::client() const
{
    if (!client_)
        throw std::logic_error("The sales screen has no backend client.");
    return *client_;
}

void BillingController::onInit()
{
    Controller::onInit();
    initializeApp();
    // Without a session nothing is kept; once a sign-in brings one, a cart begun
    // meanwhile is saved under its rights.
    if (notices_.followsSessionRights())
        connect(this, &Controller::sessionChanged, this, [this] {
            // The signal tells only that the session changed, so a change to no session must not
            // start a save, and neither must an empty cart.
            if (session() && !lines_->items().isEmpty())
                triggerAutoSave();
        });
}

void BillingController::initializeApp()
{
    // Started in this order; none waits for the one before.
    till_->loadStore();
    till_->loadGuestBillEnable();
    fetchCategories();
    catalogue_->addProducts();
    catalogue_->fetchPriceList();
    catalogue_->fetchPortions();
    till_->loadTableTransferEnable();
    watchRestaurantBilling();
}

// Without billing modes the watch was never connected, and disconnecting an empty connection does
// nothing.
void BillingController::onClose()
{
    disconnect(restaurantBillingWatch_);
    entry_->soundQueue().stop();
    Controller::onClose();
}

// The connection is kept so that onClose can end it before the controller is deleted. Call this
// once: a second call would overwrite the first connection, which onClose could then no longer
// end.
void BillingController::watchRestaurantBilling()
{
    if (billingModes_)
        restaurantBillingWatch_ = connect(billingModes_, &BillingModeController::extraRestaurantBillingEnabledChanged,
                                          this, &BillingController::onRestaurantBillingChanged);
}

// Reads the switch again rather than taking it from the signal. Once turned off, the till's
// restaurant switches stay off until something else sets them, as turning restaurant billing on
// does not restore them.
void BillingController::onRestaurantBillingChanged()
{
    // Switching restaurant billing off turns its switches off; on changes nothing.
    if (billingModes_ && !billingModes_->extraRestaurantBillingEnabled())
        till_->switchRestaurantOff();
}

// --- resets ---

void BillingController::resetOrderLines()
{
    // The held order's id is kept both here and in the saver, so the two are emptied together;
    // otherwise one would still name the cleared order.
    context_->setCurrentHeldOrderId({});
    held_->saver().adoptHeldOrder({}); // late saves of the cleared order attach nowhere
    keypad_->clear();
    // A changed grand total makes the payment sync, so the amounts are blanked before the payment
    // forgets the order below.
    amounts_->show({});
    catalogue_->setSearchText({});
    payment_->forgetOrder();
    refund_->clear();
    lines_->clear();
    customer_->setCustomer({}, std::nullopt);
}

// Goes further than clearInputs by also emptying the order and invoice numbers, and does it
// without waiting or touching the held row. RouteArguments calls it through its resetOrder
// callback.
void BillingController::resetLocalOrderState()
{
    resetOrderLines();
    context_->setOrderNumber({});
    context_->setInvoiceNumber({});
}

// Ends the special modes but keeps the lines, amounts and customer; a caller that wants an empty
// order has to clear those separately. OrderActions reaches it through toStandardMode.
void BillingController::resetToStandardMode()
{
    lines_->setKotNote({});
    kitchen_->setSentAt({});
    context_->toStandardMode();
    arguments_->forgetContext();
    frame_->setActionsExpanded(false);
}

} // namespace orvek
