#pragma once

#include "catalogue/models/product_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace orvek {

class CatalogueBrowser;
class HeldOrderFlow;
class KitchenTickets;
class OrderAmounts;
class OrderContext;
class OrderCustomer;
class OrderLines;
class OrderPayment;
class OrderRefund;

// Entering the sales screen: the arguments of the route that shows it (the home
// page, or "/billing" for a table order, a bill edit or a refund), applied once per
// entry to it, so a rebuild of the view does not wipe an edit in progress.
class RouteArguments : public QObject
{
    Q_OBJECT

public:
    // What the sales screen's controller does around an entry.
    struct Order
    {
        // Another context's order takes the screen: lines, numbers and customer go.
        std::function<void()> resetOrder;
        // Replaces the lines wholesale (a stored bill's lines) and totals them.
        std::function<void(QList<ProductModel> lines)> loadLines;
        // "/billing" was closed by something other than its own back action.
        std::function<QCoro::Task<>()> cleanUpAfterLeaving;
    };

    // The parts an entry reads and writes.
    struct Parts
    {
        OrderContext *context = nullptr;
        HeldOrderFlow *held = nullptr;
        OrderLines *lines = nullptr;
        KitchenTickets *kitchen = nullptr;
        OrderCustomer *customer = nullptr;
        OrderAmounts *amounts = nullptr;
        OrderPayment *payment = nullptr;
        CatalogueBrowser *catalogue = nullptr;
        OrderRefund *refund = nullptr;
    };

    RouteArguments(Order order, Parts parts, std::function<QDateTime()> clock, QObject *parent = nullptr);

    // The arguments of the route on top, when that route shows the sales screen;
    // another screen pushed over it leaves the order alone.
    void applyCurrentRoute();
    QCoro::Task<> applyRouteArguments(int routeEntry, bool isBillingRoute, QVariant arguments);
    // The screen was left by its own action, which cleaned up: the page below has
    // nothing left to do.
    void noteLeftByItself() { appliedEntryIsRoute_ = false; }
    // Back to a counter sale: the next entry starts its context's order afresh.
    void forgetContext() { lastContextKey_.clear(); }

private:
    // The order a context opens with: at a table, the table's one open order (taken
    // over from the terminal that had it) or a new one saved at once; elsewhere the
    // context's number and its newest held order no other terminal has open.
    QCoro::Task<> openContextOrder(bool atTable);
    void applyBillArgument(const QVariant &value);
    void applyPaymentArgument(const QVariant &value);
    // "payments": every payment of the bill being edited, which its payment screen starts from.
    void applyPaymentsArgument(const QVariant &value);
    void applyBillItemsArgument(const QVariant &value);
    // "refundedItem": the lines of the bill's earlier refunds (a refund only).
    void applyRefundedArgument(const QVariant &value);

    Order order_;
    OrderContext *context_;
    HeldOrderFlow *held_;
    OrderLines *lines_;
    KitchenTickets *kitchen_;
    OrderCustomer *customer_;
    OrderAmounts *amounts_;
    OrderPayment *payment_;
    CatalogueBrowser *catalogue_;
    OrderRefund *refund_;
    std::function<QDateTime()> clock_;
    QString lastContextKey_;           // the order context the open order belongs to
    int appliedRouteEntry_ = -1;       // the route entry whose arguments are applied
    bool appliedEntryIsRoute_ = false; // that entry was "/billing" itself, not the home page
};

} // namespace orvek
