// Bringing a held order back onto the sales screen: claiming it for this terminal,
// parking the order on the screen, and restoring the held one, from the sheet or
// on entry.
#include "sales/screens/billing/controllers/held_order_flow.h"

#include "core/storages/secure_storage.h"
#include "core/translations/app_translations.h"
#include "json/ordered_json.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/kitchen_tickets.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_customer.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/models/line_bounds.h"

#include <QDebug>
#include <QPointer>

namespace orvek {

QCoro::Task<bool> HeldOrderFlow::claimHeldOrderForScreen(QString id, bool fromList)
{
    QPointer<HeldOrderFlow> self(this);
    if (saver_->currentHeldOrderId() == id && !id.isEmpty())
        co_return true; // already on this screen
    HeldOrderSaver *saver = saver_.get();
    co_await saver->waitForGiveBacks();
    if (!self)
        co_return false;
    auto reach = services_.claimHeldOrder(id);
    const HeldOrderClaim claim = co_await reach;
    if (!self)
        co_return false;
    switch (claim.kind) {
    case HeldOrderClaim::claimed:
        co_return true;
    case HeldOrderClaim::taken:
        order_.toast(trKey("held_order_taken"));
        co_return false;
    case HeldOrderClaim::gone: {
        // No row: only this device's own copy of the order may still open.
        if (!fromList)
            co_return true;
        std::optional<Json> copy;
        if (!parts_.context->isRestaurantMode()) {
            auto read = SecureStorage::getHeldOrder(billingModeName());
            copy = co_await read;
        }
        if (!self)
            co_return false;
        if (copy && copy->is_object() && copy->value("id", Json()) == Json(id.toStdString()))
            co_return true;
        order_.toast(trKey("held_order_gone"));
        co_return false;
    }
    case HeldOrderClaim::failed:
        break;
    }
    // The backend could not say: an order picked from its list stays where it
    // is; one reopened by the screen falls back on what this device keeps.
    if (fromList)
        order_.toast(trKey("failed_to_restore_order"));
    co_return !fromList;
}

QCoro::Task<bool> HeldOrderFlow::restoreHeldOrder(QString id, RestoreInto into)
{
    QPointer<HeldOrderFlow> self(this);
    auto claim = claimHeldOrderForScreen(id, false);
    const bool ours = co_await claim;
    if (!self || !ours)
        co_return false;
    auto restore = restoreClaimedHeldOrder(id, into);
    const bool restored = co_await restore;
    if (self && !restored && saver_->currentHeldOrderId() != id) {
        auto letGo = services_.giveBackHeldOrder(id); // it stays held, free for any terminal
        co_await letGo;
    }
    co_return restored;
}

QCoro::Task<bool> HeldOrderFlow::restoreClaimedHeldOrder(QString id, RestoreInto into)
{
    QPointer<HeldOrderFlow> self(this);
    // The cashier may add lines while the order is looked up: into an empty cart, such a
    // line keeps the screen rather than vanish under the restored order.
    const auto cartTaken = [this, into] { return into == RestoreInto::emptyCart && !parts_.lines->items().isEmpty(); };
    try {
        if (saver_->currentHeldOrderId() != id) {
            if (cartTaken())
                co_return false;
            const bool parked = co_await autoHold();
            if (!parked)
                co_return false; // the current order was not parked: nothing is replaced
        }
        if (!self)
            co_return false;
        const HeldOrderContext context = heldOrderContext();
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
        if (cartTaken())
            co_return false;
        // A new generation before anything changes: late saves of the order
        // that was on the screen no longer attach to this one. No wait until the
        // lines are in: a line added in one would be replaced by them.
        saver_->adoptHeldOrder(order->id.value_or(QString()));
        orderNumbers_->setOrderNumber(order->data->orderNumber.value_or(QString()));
        parts_.context->setOrderNumber(orderNumbers_->orderNumber());
        parts_.lines->setKotNote(order->data->note.value_or(QString()));
        parts_.kitchen->setSentAt(order->kotSentAt);
        parts_.customer->setCustomer(heldCustomerId, std::move(heldCustomer));
        order_.loadLines(std::move(lines)); // totals, and with them the save
        auto persistNumber = orderNumbers_->persistOrderNumberForContext(parts_.context->orderNumber());
        co_await persistNumber;
        if (!self)
            co_return false;

        const QString heldId = saver_->currentHeldOrderId();
        if (!context.restaurant && !heldId.isEmpty()) {
            // Standard orders move to the device until their next save makes a row.
            co_await keepRestoredOrderOnDevice(services_, heldId, buildHeldOrderPayload(), context);
            if (!self)
                co_return false;
            if (saver_->currentHeldOrderId() == heldId)
                saver_->adoptHeldOrder({});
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
    auto claim = claimHeldOrderForScreen(id, true);
    const bool ours = co_await claim;
    if (!self || !ours)
        co_return false;
    if (!parts_.context->isRestaurantMode())
        co_await SecureStorage::saveHeldOrder(order.toJson(), billingModeName());
    if (!self)
        co_return false;
    auto restore = restoreClaimedHeldOrder(id, RestoreInto::parkingTheScreen);
    const bool restored = co_await restore;
    if (!self || !restored) {
        if (self && saver_->currentHeldOrderId() != id) {
            auto letGo = services_.giveBackHeldOrder(id);
            co_await letGo;
        }
        co_return false; // the row stays: a failed restore must not lose the order
    }
    co_return co_await releaseHeldOrder(id);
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
