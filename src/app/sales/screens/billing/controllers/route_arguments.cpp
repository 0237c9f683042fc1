#include "sales/screens/billing/controllers/route_arguments.h"

#include "core/router.h"
#include "core/utils/variant_json.h"
#include "customers/models/customer_model.h"
#include "json/ordered_json.h"
#include "sales/models/bills_model.h"
#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/held_order_flow.h"
#include "sales/screens/billing/controllers/kitchen_tickets.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_customer.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/order_payment.h"
#include "sales/screens/billing/controllers/order_refund.h"
#include "sales/screens/billing/models/bill_item_line.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

namespace {

const QString homeRoute = QStringLiteral("/home");
const QString billingRoute = QStringLiteral("/billing");

QVariant plain(const QVariant &value)
{
    // Arguments handed over from QML arrive as script values.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

bool isAbsent(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Only exactly true counts: "true", 1 or a missing flag do not.
bool flagOf(const QVariantMap &arguments, const char *key)
{
    const QVariant value = plain(arguments.value(QString::fromLatin1(key)));
    return value.typeId() == QMetaType::Bool && value.toBool();
}

template<class Record>
std::optional<Record> recordOf(const QVariant &value, const char *what)
{
    try {
        // Read from JSON, so a map handed over keeps its numbers' kinds: a real
        // stays a real for the records' strict fields.
        const Json json = variantToJson(value);
        if (json.is_object())
            return Record::fromJson(json);
        qCWarning(lcBilling).noquote() << "Route argument" << what << "is not a record; ignored";
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Route argument" << what << "cannot be read:" << error.what();
    }
    return std::nullopt;
}

QString tableIdOf(const QVariant &table)
{
    return table.toMap().value(QStringLiteral("id")).toString();
}

QString optionalText(const std::optional<Json> &value)
{
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

} // namespace

RouteArguments::RouteArguments(Order order, Parts parts, std::function<QDateTime()> clock, QObject *parent)
    : QObject(parent),
      order_(std::move(order)),
      context_(parts.context),
      held_(parts.held),
      lines_(parts.lines),
      kitchen_(parts.kitchen),
      customer_(parts.customer),
      amounts_(parts.amounts),
      payment_(parts.payment),
      catalogue_(parts.catalogue),
      refund_(parts.refund),
      clock_(std::move(clock))
{}

void RouteArguments::applyCurrentRoute()
{
    Router &router = Router::instance();
    const QString path = router.currentPath();
    // Only the routes that show the sales screen carry its arguments; another
    // screen pushed over it leaves the order alone.
    if (!path.isEmpty() && path != homeRoute && path != billingRoute)
        return;
    applyRouteArguments(router.currentEntryId(), path == billingRoute, router.arguments());
}

QCoro::Task<> RouteArguments::applyRouteArguments(int routeEntry, bool isBillingRoute, QVariant arguments)
{
    // A rebuild of the view on the same entry keeps the order in progress.
    if (routeEntry == appliedRouteEntry_)
        co_return;
    QPointer<RouteArguments> self(this);
    const bool leftBillingRoute = appliedEntryIsRoute_;
    appliedRouteEntry_ = routeEntry;
    appliedEntryIsRoute_ = isBillingRoute;
    if (leftBillingRoute) {
        // "/billing" was closed by something other than its own back action.
        auto cleanUp = order_.cleanUpAfterLeaving();
        co_await cleanUp;
        if (!self)
            co_return;
    }

    const QVariantMap args = plain(arguments).toMap();
    const OrderContext::BillingMode mode = OrderContext::billingModeOf(plain(args.value(QStringLiteral("mode"))));
    const QVariant table = plain(args.value(QStringLiteral("table")));
    const bool edit = flagOf(args, "isEdit"), refund = flagOf(args, "isRefund"),
               refundEdit = flagOf(args, "isRefundEdit");
    const bool anyFlag = edit || refund || refundEdit;
    const QString modeName =
        mode == OrderContext::BillingMode::restaurant ? QStringLiteral("restaurant") : QStringLiteral("standard");
    const QString key = held_->orderNumbers().contextKey(modeName, tableIdOf(table));
    const bool newContext = key != lastContextKey_;

    if (anyFlag && !context_->editModesOn()) {
        // The sale on screen is parked with a row of its own before the stored bill
        // takes the screen, so nothing done to the bill can reach it.
        auto park = held_->autoHold();
        co_await park;
        if (!self)
            co_return;
        held_->saver().adoptHeldOrder({});
    }
    if (newContext && !anyFlag) {
        order_.resetOrder();
        lines_->setKotNote({});
        kitchen_->setSentAt({});
        lastContextKey_ = key;
    }

    const QVariant floor = plain(args.value(QStringLiteral("floorName")));
    context_->setPlace(mode, isAbsent(table) ? QVariant() : table,
        isAbsent(floor) ? std::nullopt : std::optional<QString>(floor.toString()));
    context_->setEditModes(edit, refund, refundEdit);

    applyBillArgument(args.value(QStringLiteral("bill")));
    const QVariant customer = plain(args.value(QStringLiteral("customer")));
    if (customer.metaType() == QMetaType::fromType<CustomerModel>()) {
        customer_->setSelectedCustomer(customer.value<CustomerModel>());
    } else if (!isAbsent(customer)) {
        customer_->setSelectedCustomer(recordOf<CustomerModel>(customer, "customer"));
    }
    if (customer_->selectedCustomer() && !isAbsent(customer))
        customer_->setCustomerId(customer_->selectedCustomer()->idText());
    applyBillItemsArgument(args.value(QStringLiteral("billItem")));
    applyRefundedArgument(args.value(QStringLiteral("refundedItem")));
    // After the lines: the balance is against the bill's own total.
    applyPaymentArgument(args.value(QStringLiteral("payment")));
    applyPaymentsArgument(edit ? args.value(QStringLiteral("payments")) : QVariant());

    const QVariant orderNo = plain(args.value(QStringLiteral("orderNo")));
    if (!isAbsent(orderNo)) {
        const QString number = orderNo.toString();
        held_->orderNumbers().setOrderNumber(number);
        // A stored bill's number is shown while it is edited, but never becomes the
        // number of the next new order of this context.
        if (!anyFlag) {
            auto persist = held_->orderNumbers().persistOrderNumberForContext(number);
            co_await persist;
            if (!self)
                co_return;
        }
    }

    if (newContext && !anyFlag) {
        auto open = openContextOrder(mode == OrderContext::BillingMode::restaurant && !tableIdOf(table).isEmpty());
        co_await open;
    }
}

QCoro::Task<> RouteArguments::openContextOrder(bool atTable)
{
    QPointer<RouteArguments> self(this);
    if (!atTable) {
        if (context_->orderNumber().isEmpty()) {
            auto fetch = held_->orderNumbers().getOrderNumber(false);
            co_await fetch;
            if (!self)
                co_return;
        }
        auto restore = held_->restoreNewestFreeHeldOrder(false);
        const bool restored = co_await restore;
        if (!self || restored)
            co_return;
        // The number this device kept may be that of an order it lost (to another
        // terminal, while it was down): then it is not this screen's.
        auto ownNumber = held_->takeOwnOrderNumber();
        co_await ownNumber;
        co_return;
    }
    // The cashier may leave the table while this runs: nothing is made for it then.
    const QString table = lastContextKey_;
    const auto stillAtTable = [this, self, table] { return self && lastContextKey_ == table; };
    // A table has one open order, whichever terminal opened it: the board has just
    // let this member take the table (over), so its order comes along.
    auto restore = held_->restoreNewestFreeHeldOrder(true);
    const bool restored = co_await restore;
    if (!stillAtTable() || restored || !lines_->items().isEmpty())
        co_return; // the table's order, or one the cashier has begun meanwhile (it saves itself)
    // None open: a new order with a new number (one this device kept for the table
    // named an order that has ended, here or on another terminal), saved at once so
    // that the table's one order exists while the table is open.
    auto fetch = held_->orderNumbers().getOrderNumber(true);
    co_await fetch;
    if (!stillAtTable())
        co_return;
    // Leaving the table clears the order before this save's turn comes: nothing is written then.
    auto save = held_->saver().saveUnlessReplaced();
    co_await save;
}

void RouteArguments::applyBillArgument(const QVariant &value)
{
    if (isAbsent(plain(value)))
        return;
    const std::optional<BillsModel> bill = recordOf<BillsModel>(value, "bill");
    if (!bill)
        return;
    context_->setBill(bill->id.value_or(QString()),
        bill->metadata ? bill->metadata->refundOfBillId.value_or(QString()) : QString(),
        bill->invoiceNumber.value_or(QString()));
    context_->setBillDate(bill->createdAt.value_or(clock_()));
    amounts_->show({amounts_->subtotal(), bill->totalTax.value_or(Money()),
        bill->totalDiscount.value_or(Money()), amounts_->grandTotal()});
    customer_->setCustomerId(optionalText(bill->customerId));
    if (!customer_->customerId().isEmpty())
        customer_->attachInBackground(customer_->customerId());
}

void RouteArguments::applyPaymentArgument(const QVariant &value)
{
    if (isAbsent(plain(value)))
        return;
    const std::optional<PaymentModel> payment = recordOf<PaymentModel>(value, "payment");
    if (!payment)
        return;
    const Money paid = payment->amount.value_or(Money());
    payment_->restorePayment(payment->method.value_or(QStringLiteral("Cash")), paid, paid - amounts_->grandTotal());
}

void RouteArguments::applyPaymentsArgument(const QVariant &value)
{
    QList<PaymentLineModel> paid;
    for (const QVariant &element : plain(value).toList()) {
        if (const std::optional<PaymentModel> payment = recordOf<PaymentModel>(element, "payments"))
            paid.append(PaymentLineModel::fromStoredPayment(*payment));
    }
    payment_->setPaidBefore(std::move(paid), customer_->customerId());
}

void RouteArguments::applyBillItemsArgument(const QVariant &value)
{
    const QVariant list = plain(value);
    if (isAbsent(list))
        return;
    QList<ProductModel> lines;
    QHash<QString, Money> lineDiscounts;
    for (const QVariant &element : list.toList()) {
        const std::optional<BillListModel> item = recordOf<BillListModel>(element, "billItem");
        if (!item)
            continue;
        lines.append(orderLineOfBillItem(*item, catalogue_->products()));
        if (item->discount && item->discount->isPositive())
            lineDiscounts.insert(lines.last().lineIdText(), *item->discount);
    }
    refund_->setLineDiscounts(std::move(lineDiscounts));
    order_.loadLines(std::move(lines));
}

void RouteArguments::applyRefundedArgument(const QVariant &value)
{
    QHash<QString, qint64> refunded;
    for (const QVariant &element : plain(value).toList()) {
        const std::optional<BillListModel> item = recordOf<BillListModel>(element, "refundedItem");
        if (!item || !item->quantity || !item->quantity->is_number())
            continue;
        const auto quantity = DecimalQuantity::ofDouble(item->quantity->get<double>());
        refunded[OrderRefund::lineKey(item->productId.value_or(QString()), item->productName.value_or(QString()))] +=
            quantity.thousandths();
    }
    refund_->setRefundedBefore(std::move(refunded));
}

} // namespace orvek
