// The order-level actions of the sales screen's header: clearing and removing the
// order, holding it, picking a held order, and the price list. The buttons that
// start backend work share one busy flag, so a second press while one runs (or a
// press on another of them) is ignored.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

void BillingController::setOrderActionRunning(bool running)
{
    if (running == isOrderActionRunning_)
        return;
    isOrderActionRunning_ = running;
    emit orderActionRunningChanged();
}

QCoro::Task<> BillingController::runOrderAction(std::function<QCoro::Task<>()> action)
{
    if (isOrderActionRunning_)
        co_return;
    QPointer<BillingController> self(this);
    setOrderActionRunning(true);
    try {
        auto task = action();
        co_await task;
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Order action failed:" << error.what();
    }
    if (self)
        setOrderActionRunning(false);
}

void BillingController::startHoldOrder()
{
    runOrderAction([this] { return holdOrder(); });
}

void BillingController::startRemoveBill()
{
    runOrderAction([this] { return removeBill(); });
}

void BillingController::startPickHeldOrder(const QString &id)
{
    if (auto order = heldOrders_->find(id))
        runOrderAction([this, order = *order] { return pickHeldOrderFromSheet(order); });
}

QCoro::Task<> BillingController::pickHeldOrderFromSheet(HeldOrdersModel order)
{
    QPointer<BillingController> self(this);
    auto pick = pickHeldOrder(std::move(order));
    const bool restored = co_await pick;
    if (self)
        emit heldOrderPicked(restored);
}

void BillingController::loadHeldOrders()
{
    listHeldOrders();
}

QCoro::Task<> BillingController::removeBill()
{
    QPointer<BillingController> self(this);
    const QString title = translated("remove_order_title"), message = translated("remove_order_msg");
    const QString yes = translated("yes"), no = translated("no");
    auto ask = Messenger::instance().confirm(title, message, yes, no);
    const bool confirmed = co_await ask;
    if (!self || !confirmed)
        co_return;

    if (till_->isKOTEnable() && !context_->editModesOn()) {
        bool anySent = false;
        for (const auto &line : lines_->items()) {
            const QString status = lines_->resolveKotStatus(line);
            if (status == u"cancelled") {
                showToast(translated("send_kot_before_remove"));
                co_return;
            }
            anySent = anySent || status == u"sent";
        }
        if (anySent) {
            // The kitchen already has part of it: the order stays open, its sent
            // lines cancelled, for a cancellation ticket.
            QList<ProductModel> kept;
            for (const auto &line : lines_->items()) {
                const QString status = lines_->resolveKotStatus(line);
                if (status == u"notSent")
                    continue;
                kept.append(status == u"sent" ? line.copyWith({.kotSendStatus = QStringLiteral("cancelled")}) : line);
            }
            loadOrderItems(std::move(kept));
            auto save = heldSaver_->saveCurrentOrderToHeld();
            co_await save;
            co_return;
        }
    }

    const bool restaurant = context_->isRestaurantMode();
    if (restaurant) {
        if (tableRelease_) {
            auto release = tableRelease_(context_->selectedTable());
            co_await release;
            if (!self)
                co_return;
        } else {
            qCWarning(lcBilling) << "No table service: the removed order's table keeps its status";
        }
    }
    auto dropNumber = orderNumbers_->clearOrderNumberForContext();
    co_await dropNumber;
    if (!self)
        co_return;
    auto clear = clearInputs(true);
    co_await clear;
    if (!self)
        co_return;
    if (restaurant) {
        resetToStandardMode();
        appliedEntryIsRoute_ = false; // nothing left for the page below to clean
        Router::instance().back(true);
        co_return;
    }
    auto fetch = orderNumbers_->getOrderNumber(false);
    co_await fetch;
}

} // namespace orvek
