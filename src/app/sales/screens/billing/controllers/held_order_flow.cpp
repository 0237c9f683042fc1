// The held orders and order numbers of the sales screen: the payload of the open
// order, its auto-save, holding, listing and releasing. Restoring and picking a
// held order: held_order_flow_restore.cpp.
#include "sales/screens/billing/controllers/held_order_flow.h"

#include "core/storages/secure_storage.h"
#include "core/translations/app_translations.h"
#include "json/ordered_json.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/kitchen_tickets.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_customer.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/till_details.h"

#include <QDebug>
#include <QPointer>

namespace orvek {

namespace {

// With no table selected the variant converts to an empty map, so the field comes back as an empty
// string rather than an error. Callers pass that on as "no table".
QString heldFlowTableField(const QVariant &table, const char *key)
{
    return table.toMap().value(QString::fromLatin1(key)).toString();
}

// The payload looks a line's printer numbers up in the catalogue when the line has
// none. Every change saves the order, so it gets only the products it may look up,
// found through the code index: scanning a large catalogue once per line per save
// made each scanned item cost milliseconds.
QList<ProductModel> catalogueForPrinterNumbers(const QList<ProductModel> &lines, const CatalogueBrowser &catalogue)
{
    QList<ProductModel> needed;
    for (const auto &line : lines) {
        // A line that carries its own printer numbers needs no lookup, and one without an id could
        // not be matched to a product, so neither adds to the list.
        if (line.printerNumbers || !line.id)
            continue;
        const ProductModel *product = catalogue.findProductByCode(line.code.value_or(QString()));
        // The code alone is not enough: if the index returns product 12 for a line whose id is 15,
        // the line would get the wrong printers. One such line is enough to give up the short list
        // for all of them.
        if (!product || product->id != line.id)
            return catalogue.catalogueProducts(); // a line the index cannot place: the whole catalogue
        needed.append(*product);
    }
    return needed;
}

} // namespace

// saver_ and orderNumbers_ are built by their default initializers, in the order the header
// declares the members, so services_ must stay declared before them. Their hooks read parts_,
// whose pointers are null until follow() runs, so nothing may be saved or numbered before that
// call.
HeldOrderFlow::HeldOrderFlow(BackendClient *client, std::function<QDateTime()> clock, QObject *parent)
    : QObject(parent), services_(client), clock_(std::move(clock)), list_(new HeldOrderList(services_, this)),
      lease_(new HeldOrderLease(services_, this))
{
    // The saver's id already goes to the order context through a connection made in
    // makeHeldOrderSaver(). That one was connected first, so the context has the new id by the
    // time the lease starts to follow it.
    connect(saver_.get(), &HeldOrderSaver::currentHeldOrderIdChanged, lease_,
            [this] { lease_->follow(saver_->currentHeldOrderId()); });
    connect(saver_.get(), &HeldOrderSaver::openedElsewhere, this, &HeldOrderFlow::openedElsewhere);
    connect(lease_, &HeldOrderLease::lost, this, &HeldOrderFlow::openedElsewhere);
}

void HeldOrderFlow::follow(Parts parts, Order order)
{
    // These are plain pointers, neither owned nor checked for null later on. The parts must
    // outlive their use here, and each one has to be set.
    parts_ = parts;
    order_ = std::move(order);
}

QString HeldOrderFlow::billingModeName() const
{
    return parts_.context->isRestaurantMode() ? QStringLiteral("restaurant") : QStringLiteral("standard");
}

HeldOrderContext HeldOrderFlow::heldOrderContext() const
{
    const OrderContext &context = *parts_.context;
    // Filled by position: mode name, restaurant flag, table id. A field added or moved in
    // HeldOrderContext has to be matched here.
    return {billingModeName(), context.isRestaurantMode(), heldFlowTableField(context.selectedTable(), "id")};
}

HeldPayloadSource HeldOrderFlow::heldPayloadSource() const
{
    const OrderContext &context = *parts_.context;
    const TillDetails &till = *parts_.till;
    const QList<ProductModel> &lines = parts_.lines->items();
    HeldPayloadSource source;
    source.lines = lines;
    source.orderNumber = context.orderNumber();
    source.grandTotal = parts_.amounts->grandTotal();
    source.totalTax = parts_.amounts->totalTax();
    source.subtotal = parts_.amounts->subtotal();
    source.discount = parts_.amounts->billDiscount();
    source.customerId = parts_.customer->customerId();
    source.restaurant = context.isRestaurantMode();
    source.tableId = heldFlowTableField(context.selectedTable(), "id");
    source.tableName = heldFlowTableField(context.selectedTable(), "label");
    source.floorName = context.floorName();
    source.kotNote = parts_.lines->kotNote();
    if (!till.userId().isEmpty())
        source.userId = till.userId();
    source.userName = till.userName();
    source.terminalName = till.terminalName();
    source.catalogue = catalogueForPrinterNumbers(lines, *parts_.catalogue);
    // The status callback is left unset when the till has kitchen tickets off. It captures the
    // OrderLines pointer and not this object, so it stays usable only as long as those lines
    // exist.
    if (till.isKOTEnable())
        source.kotStatus = [lines = parts_.lines](const ProductModel &line) { return lines->resolveKotStatus(line); };
    source.now = clock_();
    source.kotSentAt = parts_.kitchen->sentAt();
    return source;
}

Json HeldOrderFlow::buildHeldOrderPayload() const
{
    // The namespace is spelled out because this method hides the free function of the same name.
    // The cache is mutable so that a const call can still reuse and refill the JSON of the lines.
    return orvek::buildHeldOrderPayload(heldPayloadSource(), &lineCache_);
}

std::unique_ptr<HeldOrderSaver> HeldOrderFlow::makeHeldOrderSaver()
{
    // The hooks look at the context and the order callbacks each time they are called, not when
    // the saver is built, because follow() has not run at that point.
    auto saver = std::make_unique<HeldOrderSaver>(
        &services_, HeldOrderSaver::Hooks{
                        .savesAllowed =
                            [this] {
                                // An unset mayKeepOrder counts as permission. The question is
                                // asked with false, so an auto-save that is refused shows the
                                // cashier nothing.
                                return !parts_.context->editModesOn() && !order_.isClearing()
                                       && (!order_.mayKeepOrder || order_.mayKeepOrder(false));
                            },
                        .payload = [this] { return buildHeldOrderPayload(); },
                        .modeName = [this] { return billingModeName(); },
                        .keepsDeviceCopy = [this] { return !parts_.context->isRestaurantMode(); },
                        .renumber = [this] { return orderNumbers_->getOrderNumber(true); }});
    connect(saver.get(), &HeldOrderSaver::currentHeldOrderIdChanged, this, [this] {
        parts_.context->setCurrentHeldOrderId(saver_->currentHeldOrderId());
    });
    return saver;
}

std::unique_ptr<OrderNumbers> HeldOrderFlow::makeOrderNumbers()
{
    auto numbers = std::make_unique<OrderNumbers>(
        &services_,
        OrderNumbers::Context{.isRestaurant = [this] { return parts_.context->isRestaurantMode(); },
                              .modeName = [this] { return billingModeName(); },
                              .tableId = [this] { return heldFlowTableField(parts_.context->selectedTable(), "id"); }});
    // The payload takes its number from the context, not from OrderNumbers, so this link is what
    // brings a newly taken number into the next save.
    connect(numbers.get(), &OrderNumbers::orderNumberChanged, this, [this] {
        parts_.context->setOrderNumber(orderNumbers_->orderNumber());
    });
    return numbers;
}

void HeldOrderFlow::startHoldOrder()
{
    order_.runAction([this] { return holdOrder(); });
}

QCoro::Task<> HeldOrderFlow::holdOrder()
{
    if (parts_.context->editModesOn() || order_.isClearing()) {
        order_.toast(trKey("cannot_hold_in_mode"));
        co_return;
    }
    if (parts_.lines->items().isEmpty()) {
        order_.toast(trKey("please_add_item"));
        co_return;
    }
    // Asked with true, the callback shows the refusal itself, so no toast is added here.
    if (order_.mayKeepOrder && !order_.mayKeepOrder(true))
        co_return;
    co_await persistHeldOrder(true, QStringLiteral("failed_to_hold_order"), true, true);
}

// True means the screen may be replaced: either the order was parked or there was nothing to park.
// False means the parking failed, and restoreClaimedHeldOrder() then leaves the screen as it is.
QCoro::Task<bool> HeldOrderFlow::autoHold()
{
    // Nothing to park: no lines, a stored bill, or a cart its member may not keep.
    if (parts_.context->editModesOn() || parts_.lines->items().isEmpty()
        || (order_.mayKeepOrder && !order_.mayKeepOrder(false)))
        co_return true;
    co_return co_await persistHeldOrder(false, QStringLiteral("Failed to auto-hold the current order"), false, false);
}

// The shared path of holdOrder(), which passes true for all three flags, and autoHold(), which
// passes false for them. It takes the saver's lock, writes the row, with one more try under a new
// number if needed, releases the lock, and then either empties the screen or ties it to the row.
QCoro::Task<bool> HeldOrderFlow::persistHeldOrder(bool clearInputsAfter, QString failureMessage, bool isNewOrder,
                                                  bool showSuccessToast)
{
    // autoHold() does not look at isClearing(), so the check is made here for both callers.
    if (parts_.context->editModesOn() || order_.isClearing())
        co_return false;
    // This object may be destroyed during any wait. The pointer is tested after each one before a
    // member is touched, and the saver goes with its owner.
    QPointer<HeldOrderFlow> self(this);
    HeldOrderSaver *saver = saver_.get();
    // Holding writes the row itself; no auto-save may create a second one meanwhile.
    co_await saver->acquire();
    if (!self)
        co_return false;
    std::optional<QString> heldId;
    std::optional<QString> elsewhere;
    // Two writes at most. The first number clash sets numberInUse and leads to a second round; a
    // clash in that round leaves the flag false and heldId empty, and ends in the failure toast.
    // The flag is needed because C++ does not allow co_await inside a catch block.
    for (bool renumbered = false;;) {
        bool numberInUse = false;
        try {
            heldId = co_await writeHeldOrder();
        } catch (const HeldOrderOpenElsewhere &refused) {
            elsewhere = refused.holderName();
            heldId.reset();
        } catch (const HeldOrderNumberInUse &) {
            numberInUse = !renumbered;
            heldId.reset();
        } catch (const std::exception &error) {
            qWarning().noquote() << "holdBill Exception: " << error.what();
            heldId.reset();
        }
        if (!self)
            co_return false;
        if (!numberInUse)
            break;
        // The order's number is another open order's (kept from before a restart): a new one, and once more.
        renumbered = true;
        // writeHeldOrder() builds its payload afresh on each call, so the second round carries the
        // number that orderNumberChanged has put into the context.
        co_await orderNumbers_->getOrderNumber(true);
        if (!self)
            co_return false;
    }
    // Released before the outcome is looked at, so a refused or failed write gives the lock back
    // as well.
    saver->release();
    if (elsewhere) {
        emit openedElsewhere(*elsewhere); // the screen leaves it to the terminal that has it
        co_return false;
    }
    if (!heldId || heldId->isEmpty()) {
        order_.toast(trKey(failureMessage));
        co_return false;
    }
    if (clearInputsAfter) {
        // Held means free for any terminal, at once.
        auto giveBack = services_.giveBackHeldOrder(*heldId);
        co_await giveBack;
        if (!self)
            co_return false;
    }
    try {
        // The held order keeps its number, so the kept one is cleared and another taken. This
        // comes before startEmptyOrder(), which begins the empty order under whatever number is
        // current.
        if (isNewOrder) {
            co_await orderNumbers_->clearOrderNumberForContext();
            if (self)
                co_await orderNumbers_->getOrderNumber();
        }
        if (!self)
            co_return false;
        if (showSuccessToast)
            order_.toast(trKey("order_held"));
        // When the screen is not emptied, its order stays there until another replaces it, so the
        // saver takes over the row's id and later saves update that row instead of making a
        // second.
        if (clearInputsAfter)
            order_.startEmptyOrder();
        else
            saver->adoptHeldOrder(*heldId);
    } catch (const std::exception &error) {
        qWarning().noquote() << "holdBill Exception: " << error.what();
        order_.toast(trKey(failureMessage));
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QString>> HeldOrderFlow::writeHeldOrder()
{
    QPointer<HeldOrderFlow> self(this);
    // Payload, mode and id are read before the first wait, so the update and the creation that may
    // follow it write the same order even if the screen changes meanwhile.
    const Json payload = buildHeldOrderPayload();
    const QString mode = billingModeName();
    const QString id = saver_->currentHeldOrderId();
    if (!id.isEmpty()) {
        const auto updated = co_await services_.updateHeldOrder(payload, id, mode);
        // Only a definite true ends here. A false or a missing answer goes on to create a new row.
        if (updated == std::optional<bool>(true))
            co_return id;
    }
    const std::optional<QString> created = co_await services_.createHeldOrder(payload, mode);
    // The device copy is dropped only when a counter sale gets its first row. A table's order, an
    // order that already had an id and a failed creation leave it alone.
    if (created && !created->isEmpty() && id.isEmpty() && self && !parts_.context->isRestaurantMode())
        co_await SecureStorage::clearHeldOrder(mode);
    co_return created;
}

QCoro::Task<> HeldOrderFlow::takeOwnOrderNumber()
{
    QPointer<HeldOrderFlow> self(this);
    const QString number = parts_.context->orderNumber().trimmed();
    // An order that has a row keeps the number it was saved under, and without a number there is
    // nothing to compare.
    if (number.isEmpty() || !saver_->currentHeldOrderId().isEmpty())
        co_return;
    // Taken once, before the waits, so the device copy and the number are checked against the same
    // mode and table throughout.
    const HeldOrderContext context = heldOrderContext();
    if (!context.restaurant) {
        auto copyRead = deviceCopyOfStore(services_, context.modeName);
        const std::optional<HeldOrdersModel> copy = co_await copyRead;
        if (!self)
            co_return;
        if (copy && copy->id && !copy->id->isEmpty()) {
            // The device's copy of an order another terminal has open now is that
            // terminal's: kept, it would come back here once that order is paid.
            auto openRead = services_.heldOrdersOpenElsewhere();
            const auto open = co_await openRead;
            if (!self)
                co_return;
            if (open && open->contains(*copy->id)) {
                auto forget = forgetDeviceCopyOf(context.modeName, *copy->id);
                co_await forget;
            } else {
                // Also reached when the read of orders open elsewhere gave no answer. Only a
                // definite true lets the copy go; an unknown state keeps both copy and number.
                auto endedRead = services_.hasHeldOrderEnded(*copy->id);
                const std::optional<bool> ended = co_await endedRead;
                if (self && ended == std::optional<bool>(true)) {
                    // This may already change the number: if the screen showed 1042 and the ended
                    // order carried 1042, a new one is now in the context and the comparison below
                    // ends the check.
                    auto letGo = letEndedOrderGo(*copy);
                    co_await letGo;
                }
            }
            // A new number taken in place of the ended order's needs no asking after.
            if (!self || parts_.context->orderNumber().trimmed() != number)
                co_return;
        }
    }
    auto ask = services_.isOrderNumberHeld(context.modeName, context.tableId, number);
    const std::optional<bool> held = co_await ask;
    // Without an answer the screen keeps its number. A clash is then still caught when the order
    // is held, by the second round in persistHeldOrder().
    if (self && held == std::optional<bool>(true))
        co_await takeNewNumberInPlaceOf(number);
}

// The copy is passed by value because the coroutine still reads it after its first wait, when a
// caller's object might be gone.
QCoro::Task<> HeldOrderFlow::letEndedOrderGo(HeldOrdersModel copy)
{
    QPointer<HeldOrderFlow> self(this);
    auto forget = forgetDeviceCopyOf(billingModeName(), copy.id.value_or(QString()));
    co_await forget;
    // A copy without data or without a number is only forgotten, as there is nothing to compare
    // with the screen.
    if (self && copy.data && copy.data->orderNumber)
        co_await takeNewNumberInPlaceOf(copy.data->orderNumber->trimmed());
}

QCoro::Task<> HeldOrderFlow::takeNewNumberInPlaceOf(QString number)
{
    // Only while the screen still shows that number without a row of its own.
    if (number.isEmpty() || parts_.context->orderNumber().trimmed() != number
        || !saver_->currentHeldOrderId().isEmpty())
        co_return;
    QPointer<HeldOrderFlow> self(this);
    // The kept number is cleared before another is requested, and the request passes true, as the
    // renumbering after a clash does.
    co_await orderNumbers_->clearOrderNumberForContext();
    if (self)
        co_await orderNumbers_->getOrderNumber(true);
}

QCoro::Task<bool> HeldOrderFlow::releaseHeldOrder(QString id)
{
    if (id.trimmed().isEmpty())
        co_return false;
    QPointer<HeldOrderFlow> self(this);
    const bool released = co_await services_.releaseHeldOrder(id);
    if (!released || !self)
        co_return false;
    if (saver_->currentHeldOrderId() == id)
        saver_->adoptHeldOrder({}); // the order on the screen has no row now; its next save makes one
    // Reads the list again so the sheet no longer offers the released order. The result is not
    // looked at: the release counts as done even if this read fails.
    co_await listHeldOrders();
    co_return true;
}

QCoro::Task<> HeldOrderFlow::forgetHeldOrder()
{
    co_await saver_->forgetCurrentOrder();
}

QCoro::Task<> HeldOrderFlow::putAway()
{
    QPointer<HeldOrderFlow> self(this);
    // A renewal on its way would claim the order again after it is given back.
    auto renewal = lease_->waitForRenewals();
    co_await renewal;
    if (self)
        co_await saver_->putAway();
}

QCoro::Task<bool> HeldOrderFlow::confirmStillOurs()
{
    // An order without a row cannot be open on another terminal, so a bill for it goes ahead
    // without asking the backend.
    if (saver_->currentHeldOrderId().isEmpty())
        co_return true;
    auto renew = lease_->renewNow();
    co_return co_await renew;
}

} // namespace orvek
