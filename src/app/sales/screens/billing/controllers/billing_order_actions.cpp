// The order-level actions of the sales screen's header: clearing and removing the
// order, and the price list. The buttons that start backend work (holding and
// picking a held order too, HeldOrderFlow) share one busy flag, so a second press
// while one runs (or a press on another of them) is ignored.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QDebug>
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

void BillingController::startRemoveBill()
{
    runOrderAction([this] { return removeBill(); });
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
            auto save = held_->saver().saveCurrentOrderToHeld();
            co_await save;
            co_return;
        }
    }

    const bool restaurant = context_->isRestaurantMode();
    if (restaurant) {
        if (checkout_->releasesTables()) {
            auto release = checkout_->freeTable();
            co_await release;
            if (!self)
                co_return;
        } else {
            qCWarning(lcBilling) << "No table service: the removed order's table keeps its status";
        }
    }
    auto dropNumber = held_->orderNumbers().clearOrderNumberForContext();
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
    auto fetch = held_->orderNumbers().getOrderNumber(false);
    co_await fetch;
}

QCoro::Task<> BillingController::clearInputs(bool clearHeldOrder)
{
    QPointer<BillingController> self(this);
    isClearingInputs_ = true;
    try {
        if (clearHeldOrder) {
            const QString heldId = held_->saver().currentHeldOrderId();
            auto forget = held_->forgetHeldOrder(); // a new order generation; the device copy goes
            co_await forget;
            if (self && !heldId.isEmpty()) {
                auto release = held_->releaseHeldOrder(heldId);
                co_await release;
            }
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error clearing the held order: " << error.what();
    }
    if (!self)
        co_return;
    resetOrderLines();
    lines_->setKotNote({});
    kitchen_->setSentAt({});
    payment_->clearLines();
    customer_->dropLoyalty();
    isClearingInputs_ = false;
}

} // namespace orvek
