#pragma once

#include "catalogue/models/product_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orvek {

class BillCheckout;
class HeldOrderFlow;
class OrderContext;
class OrderLines;
class TillDetails;

// The order-level actions of the sales screen's header: leaving the screen and
// removing the order. The buttons that start backend work (holding and picking a
// held order too, HeldOrderFlow, and the table transfer) share one busy flag, so a
// second press while one runs (or a press on another of them) is ignored.
class OrderActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(bool isOrderActionRunning READ isOrderActionRunning NOTIFY isOrderActionRunningChanged)

public:
    // What the sales screen's controller does around leaving and removing.
    struct Order
    {
        std::function<void(const QString &text)> toast;
        // Replaces the lines wholesale and totals them.
        std::function<void(QList<ProductModel> lines)> loadLines;
        // Clears the order's lines, note, payment lines and loyalty; with true its
        // held row and device copy go too.
        std::function<QCoro::Task<>(bool clearHeldOrder)> clearInputs;
        // A table's order is done with: the screen is a counter sale again.
        std::function<void()> toStandardMode;
        // The screen is leaving its table: an entry still opening the table's order
        // writes nothing more for it.
        std::function<void()> forgetContext;
        // The screen was left by its own action: the page below has nothing left to clean.
        std::function<void()> leftByItself;
    };

    // The parts leaving and removing read.
    struct Parts
    {
        OrderContext *context = nullptr;
        OrderLines *lines = nullptr;
        HeldOrderFlow *held = nullptr;
        BillCheckout *checkout = nullptr;
        TillDetails *till = nullptr;
    };

    OrderActions(Order order, Parts parts, QObject *parent = nullptr);

    bool isOrderActionRunning() const { return isOrderActionRunning_; }
    // Runs the action with the busy flag up; nothing while another action runs.
    QCoro::Task<> runOrderAction(std::function<QCoro::Task<>()> action);

    // The view's side of leaving and of the header's remove button.
    Q_INVOKABLE void requestBack();
    Q_INVOKABLE void startRemoveBill();
    // Leaving the screen: a standard sale is parked as a held order and the screen
    // cleared; a table order goes back to the board with true, and a table left
    // without lines is freed (its empty order goes) and the board told "freed".
    QCoro::Task<> leaveScreen();
    // The order on the screen is open on another terminal now: the cashier is
    // told, the screen lets it go without writing it (it is that terminal's), and
    // a table's screen goes back to the board with "lost".
    QCoro::Task<> leaveOrderOpenedElsewhere(QString holderName);
    // Asks first; an order the kitchen has part of stays open with its sent lines
    // cancelled, else the order, its held row and its number go (and a table's
    // order frees the table and goes back to the board).
    QCoro::Task<> removeBill();
    // What leaving does to the order: a sale with lines is parked, an edit or a
    // refund dropped, and the screen cleared.
    QCoro::Task<> cleanUpAfterLeaving();

signals:
    void isOrderActionRunningChanged();

private:
    // The order of the table left without lines goes, and the table is free.
    QCoro::Task<> vacateTable();
    // The screen lets its order go (its held row too, with clearHeldOrder) and the
    // context's number with it; false when the screen went meanwhile.
    QCoro::Task<bool> dropOrder(bool clearHeldOrder);
    void closePaymentScreen();
    // A table's screen is done with: a counter sale again, back on the board with `result`.
    void leaveTable(const QVariant &result);

    Order order_;
    OrderContext *context_;
    OrderLines *lines_;
    HeldOrderFlow *held_;
    BillCheckout *checkout_;
    TillDetails *till_;
    bool isOrderActionRunning_ = false;
    bool leavingLostOrder_ = false;
};

} // namespace orvek
