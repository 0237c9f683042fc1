#include "sales/screens/billing/controllers/order_actions.h"

#include "core/assign_property.h"
#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "sales/screens/billing/controllers/bill_checkout.h"
#include "sales/screens/billing/controllers/held_order_flow.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/till_details.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

OrderActions::OrderActions(Order order, Parts parts, QObject *parent)
    : QObject(parent),
      order_(std::move(order)),
      context_(parts.context),
      lines_(parts.lines),
      held_(parts.held),
      checkout_(parts.checkout),
      till_(parts.till)
{
}

QCoro::Task<> OrderActions::runOrderAction(std::function<QCoro::Task<>()> action)
{
    if (isOrderActionRunning_)
        co_return;
    QPointer<OrderActions> self(this);
    assignProperty(this, isOrderActionRunning_, true, &OrderActions::isOrderActionRunningChanged);
    try {
        auto task = action();
        co_await task;
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Order action failed:" << error.what();
    }
    if (self)
        assignProperty(this, isOrderActionRunning_, false, &OrderActions::isOrderActionRunningChanged);
}

void OrderActions::requestBack()
{
    runOrderAction([this] { return leaveScreen(); });
}

void OrderActions::startRemoveBill()
{
    runOrderAction([this] { return removeBill(); });
}

// --- leaving ---

QCoro::Task<> OrderActions::cleanUpAfterLeaving()
{
    QPointer<OrderActions> self(this);
    const bool wasEditing = context_->editModesOn();
    auto park = held_->autoHold(); // parks a sale with lines; an edit or refund is dropped
    co_await park;
    if (!self)
        co_return;
    auto clear = order_.clearInputs(false);
    co_await clear;
    if (!self)
        co_return;
    context_->setEditModes(false, false, false);
    if (wasEditing) {
        context_->setBill({}, {}, {});
        // The stored bill's number goes; the context's own number comes back.
        auto fetch = held_->orderNumbers().getOrderNumber(false);
        co_await fetch;
    }
}

QCoro::Task<> OrderActions::leaveScreen()
{
    QPointer<OrderActions> self(this);
    const bool restaurant = context_->isRestaurantMode();
    if (restaurant && !context_->editModesOn() && lines_->items().isEmpty()) {
        auto vacate = vacateTable();
        co_await vacate;
        co_return;
    }
    auto cleanUp = cleanUpAfterLeaving();
    co_await cleanUp;
    if (!self)
        co_return;
    if (restaurant)
        order_.toStandardMode();
    order_.leftByItself(); // cleaned up here: the page below has nothing left to do
    // The board takes true as "the order was kept, the table stays occupied".
    Router::instance().back(restaurant ? QVariant(true) : QVariant());
}

QCoro::Task<bool> OrderActions::dropOrder(bool clearHeldOrder)
{
    QPointer<OrderActions> self(this);
    auto clear = order_.clearInputs(clearHeldOrder);
    co_await clear;
    if (!self)
        co_return false;
    auto dropNumber = held_->orderNumbers().clearOrderNumberForContext();
    co_await dropNumber;
    co_return bool(self);
}

void OrderActions::closePaymentScreen()
{
    Router &router = Router::instance();
    if (router.currentPath() == BillCheckout::paymentViewFile())
        router.back();
}

void OrderActions::leaveTable(const QVariant &result)
{
    order_.toStandardMode();
    order_.leftByItself(); // nothing left for the page below to clean
    closePaymentScreen();
    if (Router::instance().currentPath() == QLatin1String("/billing"))
        Router::instance().back(result);
}

QCoro::Task<> OrderActions::vacateTable()
{
    QPointer<OrderActions> self(this);
    // Before anything is awaited: the entry may still be on its way to writing the
    // table's empty order, which would keep the table from being free.
    order_.forgetContext();
    // The empty order goes first: a table with an open order is never free.
    auto drop = dropOrder(true);
    const bool dropped = co_await drop;
    if (!dropped)
        co_return;
    if (checkout_->releasesTables()) {
        auto release = checkout_->freeTable();
        co_await release;
        if (!self)
            co_return;
    }
    leaveTable(QStringLiteral("freed"));
}

QCoro::Task<> OrderActions::leaveOrderOpenedElsewhere(QString holderName)
{
    if (leavingLostOrder_)
        co_return;
    leavingLostOrder_ = true;
    QPointer<OrderActions> self(this);
    order_.toast(holderName.isEmpty() ? trKey("held_order_taken")
                                      : trParams(QStringLiteral("held_order_moved_elsewhere"),
                                                 {{QStringLiteral("name"), holderName}}));
    const bool restaurant = context_->isRestaurantMode();
    if (restaurant)
        order_.forgetContext(); // the table is the other terminal's: nothing more is written for it
    // Not parked, not released: the order is the other terminal's now, and so is its number.
    auto drop = dropOrder(false);
    const bool dropped = co_await drop;
    if (!dropped)
        co_return;
    if (restaurant) {
        leaveTable(QStringLiteral("lost"));
    } else {
        closePaymentScreen();
        auto fetch = held_->orderNumbers().getOrderNumber(false);
        co_await fetch;
    }
    if (self)
        leavingLostOrder_ = false;
}

// --- removing ---

QCoro::Task<> OrderActions::removeBill()
{
    QPointer<OrderActions> self(this);
    const QString title = trKey("remove_order_title"), message = trKey("remove_order_msg");
    const QString yes = trKey("yes"), no = trKey("no");
    auto ask = Messenger::instance().confirm(title, message, yes, no);
    const bool confirmed = co_await ask;
    if (!self || !confirmed)
        co_return;

    if (till_->isKOTEnable() && !context_->editModesOn()) {
        bool anySent = false;
        for (const auto &line : lines_->items()) {
            const QString status = lines_->resolveKotStatus(line);
            if (status == u"cancelled") {
                order_.toast(trKey("send_kot_before_remove"));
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
            order_.loadLines(std::move(kept));
            auto save = held_->saver().saveCurrentOrderToHeld();
            co_await save;
            co_return;
        }
    }

    const bool restaurant = context_->isRestaurantMode();
    auto dropNumber = held_->orderNumbers().clearOrderNumberForContext();
    co_await dropNumber;
    if (!self)
        co_return;
    // The order goes before its table is freed: a table with an open order is never free.
    auto clear = order_.clearInputs(true);
    co_await clear;
    if (!self)
        co_return;
    if (restaurant) {
        if (checkout_->releasesTables()) {
            auto release = checkout_->freeTable();
            co_await release;
            if (!self)
                co_return;
        } else {
            qCWarning(lcBilling) << "No table service: the removed order's table keeps its status";
        }
        order_.toStandardMode();
        order_.leftByItself(); // nothing left for the page below to clean
        Router::instance().back(true);
        co_return;
    }
    auto fetch = held_->orderNumbers().getOrderNumber(false);
    co_await fetch;
}

} // namespace orvek
