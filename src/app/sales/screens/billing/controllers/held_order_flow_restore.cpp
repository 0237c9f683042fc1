// Bringing a held order back onto the sales screen: claiming it for this terminal,
// parking the order on the screen, and restoring the held one, from the sheet or
// on entry.
#include "sales/screens/billing/controllers/held_order_flow.h"

#include "core/translations/app_translations.h"
#include "json/ordered_json.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/kitchen_tickets.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_customer.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/models/line_bounds.h"

#include <QDebug>
#include <QPointer>

namespace orvek {

QCoro::Task<HeldOrderFlow::ClaimForScreen> HeldOrderFlow::claimHeldOrderForScreen(QString id, bool fromList,
                                                                                     bool takeOver, bool tell)
{
    QPointer<HeldOrderFlow> self(this);
    if (saver_->currentHeldOrderId() == id && !id.isEmpty())
        co_return ClaimForScreen::claimed; // already on this screen
    HeldOrderSaver *saver = saver_.get();
    co_await saver->waitForGiveBacks();
    if (!self)
        co_return ClaimForScreen::refused;
    auto reach = services_.claimHeldOrder(id, takeOver);
    const HeldOrderClaim claim = co_await reach;
    if (!self)
        co_return ClaimForScreen::refused;
    switch (claim.kind) {
    case HeldOrderClaim::claimed:
        lease_->noteLease(claim.leaseSeconds);
        co_return ClaimForScreen::claimed;
    case HeldOrderClaim::taken:
        if (tell)
            order_.toast(trKey("held_order_taken"));
        co_return ClaimForScreen::refused;
    case HeldOrderClaim::closed:
    case HeldOrderClaim::gone: {
        // No row: only this device's own copy of the order may still open, and only
        // while nothing says the order ended.
        std::optional<HeldOrdersModel> copy;
        if (!parts_.context->isRestaurantMode()) {
            auto read = deviceCopyOfStore(services_, billingModeName());
            copy = co_await read;
        }
        if (!self)
            co_return ClaimForScreen::refused;
        const bool ownCopy = copy && copy->id == id;
        if (ownCopy && claim.kind == HeldOrderClaim::gone)
            co_return ClaimForScreen::deviceCopy;
        if (ownCopy) {
            auto letGo = letEndedOrderGo(*copy);
            co_await letGo;
        }
        if (self && fromList && tell)
            order_.toast(trKey("held_order_gone"));
        co_return ClaimForScreen::refused;
    }
    case HeldOrderClaim::failed:
        break;
    }
    // The backend could not say: the order stays where it is.
    if (fromList && tell)
        order_.toast(trKey("failed_to_restore_order"));
    co_return ClaimForScreen::refused;
}

QCoro::Task<bool> HeldOrderFlow::restoreHeldOrder(QString id, RestoreInto into, bool takeOver)
{
    return restoreHeldOrderTold(std::move(id), into, takeOver, true);
}

QCoro::Task<bool> HeldOrderFlow::restoreHeldOrderTold(QString id, RestoreInto into, bool takeOver, bool tell)
{
    QPointer<HeldOrderFlow> self(this);
    auto claim = claimHeldOrderForScreen(id, false, takeOver, tell);
    const ClaimForScreen claimed = co_await claim;
    if (!self || claimed == ClaimForScreen::refused)
        co_return false;
    auto restore = restoreOrLetGo(id, into, claimed);
    co_return co_await restore;
}

QCoro::Task<bool> HeldOrderFlow::restoreOrLetGo(QString id, RestoreInto into, ClaimForScreen claimed)
{
    QPointer<HeldOrderFlow> self(this);
    auto restore = restoreClaimedHeldOrder(id, into, claimed == ClaimForScreen::claimed);
    const bool restored = co_await restore;
    if (self && !restored && claimed == ClaimForScreen::claimed && saver_->currentHeldOrderId() != id) {
        // Not on the screen after all: its row keeps it, free for any terminal, and
        // this device keeps no copy of it.
        if (!parts_.context->isRestaurantMode()) {
            auto forget = forgetDeviceCopyOf(billingModeName(), id);
            co_await forget;
        }
        if (self) {
            auto letGo = services_.giveBackHeldOrder(id);
            co_await letGo;
        }
    }
    co_return restored; // a failed restore leaves the order where it was
}

QCoro::Task<bool> HeldOrderFlow::restoreNewestFreeHeldOrder(bool takeOver)
{
    QPointer<HeldOrderFlow> self(this);
    auto list = listHeldOrders();
    const auto listed = co_await list;
    if (!self || !listed || !parts_.lines->items().isEmpty())
        co_return false; // nothing read, or the cashier has begun an order meanwhile
    // What this read found, not what the list shows: a read of another context
    // (the table left a moment ago) may have ended after it.
    for (const HeldOrdersModel &order : listed->orders) {
        const QString id = order.id.value_or(QString());
        // Another terminal's order stays there, unless this member has just taken its table over.
        if (id.isEmpty() || (!takeOver && listed->isOpenElsewhere(order)))
            continue;
        auto restore = restoreHeldOrderTold(id, RestoreInto::emptyCart, takeOver, false);
        co_return co_await restore;
    }
    co_return false;
}

QCoro::Task<bool> HeldOrderFlow::restoreClaimedHeldOrder(QString id, RestoreInto into, bool hasRow)
{
    QPointer<HeldOrderFlow> self(this);
    // The cashier may add lines while the order is looked up: into an empty cart, such a
    // line keeps the screen rather than vanish under the restored order.
    const auto cartTaken = [this, into] { return into == RestoreInto::emptyCart && !parts_.lines->items().isEmpty(); };
    try {
        if (saver_->currentHeldOrderId() != id && into != RestoreInto::replacingTheSavedScreen) {
            if (cartTaken())
                co_return false;
            const bool parked = co_await autoHold();
            if (!parked)
                co_return false; // the current order was not parked: nothing is replaced
        }
        if (!self)
            co_return false;
        // The order on the screen now, and where it is rung up. Should the screen
        // move on while the held order is read (a table entered while the counter's
        // entry restores a counter sale, the order cleared), the held order belongs
        // to neither the new place nor the new order: it stays held.
        const quint64 generation = saver_->generation();
        const HeldOrderContext context = heldOrderContext();
        const auto screenMovedOn = [this, generation] { return saver_->generation() != generation; };
        auto order = co_await findRestorableHeldOrder(services_, id, context);
        if (!self || !order)
            co_return false;
        // Looked up before anything changes: no wait falls inside the replacement.
        const QString heldCustomerId = order->data->customerId.value_or(QString());
        auto customerLookup = parts_.customer->customerById(heldCustomerId);
        std::optional<CustomerModel> heldCustomer = co_await customerLookup;
        if (!self)
            co_return false;

        QList<ProductModel> lines;
        for (const auto &item : order->data->items) {
            try {
                lines.append(lineFromHeldItem(item, parts_.catalogue->catalogueProducts()));
            } catch (const std::exception &error) {
                qWarning().noquote() << "restoreHeldOrder: skipped a line: " << error.what();
            }
        }
        // A line the order could not take stays held, with the order it belongs to.
        for (const auto &line : lines) {
            if (const auto problem = linebounds::lineProblem(line)) {
                order_.toast(*problem);
                co_return false;
            }
        }
        if (cartTaken() || screenMovedOn())
            co_return false;
        // A new generation before anything changes: late saves of the order
        // that was on the screen no longer attach to this one. No wait until the
        // lines are in: a line added in one would be replaced by them.
        // An order opened from the device's copy has no row: its next save makes one.
        saver_->adoptHeldOrder(hasRow ? order->id.value_or(QString()) : QString());
        orderNumbers_->setOrderNumber(order->data->orderNumber.value_or(QString()));
        parts_.context->setOrderNumber(orderNumbers_->orderNumber());
        parts_.lines->setKotNote(order->data->note.value_or(QString()));
        parts_.kitchen->setSentAt(order->kotSentAt);
        parts_.customer->setCustomer(heldCustomerId, std::move(heldCustomer));
        // The held totals are not taken as they are: the lines are totalled again, less
        // the discount the order was given (none for a row written before it was kept).
        parts_.amounts->setDiscount(order->data->billDiscount.value_or(BillDiscount{}));
        order_.loadLines(std::move(lines)); // totals, and with them the save
        const quint64 restoredGeneration = saver_->generation();
        auto persistNumber = orderNumbers_->persistOrderNumberForContext(parts_.context->orderNumber());
        co_await persistNumber;
        if (!self || saver_->generation() != restoredGeneration)
            co_return false; // replaced meanwhile: the device keeps no copy of the order that went

        const QString heldId = saver_->currentHeldOrderId();
        if (!context.restaurant && !heldId.isEmpty()) {
            // A counter sale on the screen is kept on the device too; its row stays.
            auto keep = keepRestoredOrderOnDevice(services_, heldId, buildHeldOrderPayload(), context);
            co_await keep;
            if (!self)
                co_return false;
        }
        co_return true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "restoreHeldOrder Exception: " << error.what();
        if (self)
            order_.toast(trKey("failed_to_restore_order"));
        co_return false;
    }
}

QCoro::Task<bool> HeldOrderFlow::pickHeldOrder(HeldOrdersModel order)
{
    QPointer<HeldOrderFlow> self(this);
    const QString id = order.id.value_or(QString());
    // Taken first: a terminal that lost the order to another writes no copy of it.
    auto claim = claimHeldOrderForScreen(id, true, false, true);
    const ClaimForScreen claimed = co_await claim;
    if (!self || claimed == ClaimForScreen::refused)
        co_return false;
    if (!parts_.context->isRestaurantMode()) {
        auto keep = keepDeviceCopy(services_, order, billingModeName());
        co_await keep;
    }
    if (!self)
        co_return false;
    auto restore = restoreOrLetGo(id, RestoreInto::parkingTheScreen, claimed);
    co_return co_await restore;
}

void HeldOrderFlow::startPickHeldOrder(const QString &id)
{
    if (auto order = list_->find(id))
        order_.runAction([this, order = *order] { return pickHeldOrderFromSheet(order); });
}

QCoro::Task<> HeldOrderFlow::pickHeldOrderFromSheet(HeldOrdersModel order)
{
    QPointer<HeldOrderFlow> self(this);
    auto pick = pickHeldOrder(std::move(order));
    const bool restored = co_await pick;
    if (self)
        emit heldOrderPicked(restored);
}

} // namespace orvek
