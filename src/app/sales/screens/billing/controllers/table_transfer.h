#pragma once

#include "catalogue/models/product_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orvek {

class BackendClient;
class HeldOrderFlow;
class OrderAmounts;
class OrderContext;
class OrderLines;
class TillDetails;

// The table transfer of the sales screen: the open order of one table moves to a
// table picked on the board, or joins that table's open order.
class TableTransfer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")

public:
    // What the sales screen's controller does around a transfer.
    struct Order
    {
        // False, with the refusal shown, when the member may not transfer tables.
        std::function<bool(const QString &code)> requireRight;
        std::function<void(const QString &text)> toast;
        // Replaces the lines wholesale (a merge) and totals them.
        std::function<void(QList<ProductModel> lines)> loadLines;
    };

    // The parts a transfer reads and moves.
    struct Parts
    {
        OrderLines *lines = nullptr;
        OrderAmounts *amounts = nullptr; // a merge keeps the discounts of both orders
        OrderContext *context = nullptr;
        HeldOrderFlow *held = nullptr;
        TillDetails *till = nullptr;
    };

    // Opens a route and answers what it hands back (the board answers the picked table).
    using RouteOpener = std::function<QCoro::Task<QVariant>(QString path, QVariant arguments)>;

    // The tables are read and written through the client; without one a confirmed
    // transfer fails with a toast.
    TableTransfer(Order order, Parts parts, BackendClient *client, RouteOpener openRoute, QObject *parent = nullptr);

    // The order header's Table Transfer key: parks the order, lets the board pick the
    // target, and asks before anything moves.
    QCoro::Task<> run();
    // A dialog with "No" and "Yes" that a tap outside cannot dismiss; "Yes"
    // starts the action without waiting for it.
    QCoro::Task<> showConfirmationDialog(QString message, std::function<QCoro::Task<>()> action, QString title);

private:
    BackendClient &client() const;

    Order order_;
    OrderLines *lines_;
    OrderAmounts *amounts_;
    OrderContext *context_;
    HeldOrderFlow *held_;
    TillDetails *till_;
    BackendClient *client_;
    RouteOpener openRoute_;
};

} // namespace orvek
