#pragma once

#include "json/ordered_json_fwd.h"
#include "sales/models/render_print2_model.h"
#include "sales/screens/billing/controllers/sale_end.h"
#include "sales/services/bill_request_body.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace orvek {

class BackendClient;
class HeldOrderSaver;
class OrderAmounts;
class OrderContext;
class OrderCustomer;
class OrderLines;
class OrderNumbers;
class OrderPayment;
class OrderRefund;
class TillDetails;

// The checkout of the order on the sales screen: the checks before the payment
// screen opens, saving the bill with or without its receipt, the guest bill, and
// how each kind of order ends once its bill is stored (bill_saving.cpp).
class BillCheckout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    // A bill or a guest bill on its way: the payment screen's buttons show it and wait
    Q_PROPERTY(bool isSavingBill READ isSavingBill NOTIFY isSavingBillChanged)
    Q_PROPERTY(bool isGuestBillPrinting READ isGuestBillPrinting NOTIFY isGuestBillPrintingChanged)

public:
    // The parts of the sales screen the checkout reads and resets.
    struct Parts
    {
        OrderContext *context = nullptr;
        const OrderLines *lines = nullptr;
        OrderPayment *payment = nullptr;
        OrderCustomer *customer = nullptr;
        OrderAmounts *amounts = nullptr;
        OrderRefund *refund = nullptr;
        TillDetails *till = nullptr;
        HeldOrderSaver *heldSaver = nullptr;   // its generation says when a new order took the screen
        OrderNumbers *orderNumbers = nullptr;
    };

    // What the checkout asks of the sales screen's controller: rights, toasts, loyalty, clearing.
    struct Order
    {
        // False, with the refusal shown, when the member's role lacks the right.
        std::function<bool(const QString &code)> requireRight;
        std::function<void(const QString &text)> toast;
        // A refusal: the not-found sound and the text as a toast.
        std::function<void(const QString &text)> refuse;
        // The attached customer's membership and the points the sale earns.
        std::function<QCoro::Task<>()> loadLoyalty;
        // The order cleared for the next one, its held row and device copy gone.
        std::function<QCoro::Task<>()> clearOrder;
        // False, once the screen has let it go, when another terminal has the
        // order open now: its bill is that terminal's to save.
        std::function<QCoro::Task<bool>()> stillOurs;
    };

    // The payment screen takes the parent, the sales screen's controller, as its own.
    BillCheckout(Parts parts, BackendClient *client, Order order, QObject *parent);

    // Runs the checks of the order and opens the payment screen.
    QCoro::Task<> open();
    Q_INVOKABLE void start();
    // Resets the payment state, loads the customer's loyalty, opens the payment
    // screen and loads the methods.
    QCoro::Task<> showPaymentOptions(bool refund);
    QCoro::Task<> fetchPaymentMethods();
    void checkBalance();
    // What the payment screen collects: the refund total on a refund, else the grand total.
    Money amountDue() const;

    QCoro::Task<> printBill();
    QCoro::Task<> saveBillWithoutPrinting();
    QCoro::Task<> printGuestBill();
    // The bill button: saves and prints, or only saves, as the receipt switch says.
    Q_INVOKABLE void pressBillButton();
    Q_INVOKABLE void pressGuestBill();
    // Cancel or back on the payment screen: the payment lines stay for now.
    Q_INVOKABLE void leavePaymentScreen();
    // The request of the bill as it stands. printPath: each line's tax as text.
    CreateBillArgs billArgs(bool printPath);
    Json guestBillRequest() const;
    // One key per order, sent with every save of it, so that a repeated save
    // (a lost answer, a retry) gets the first bill back; a new order gets a new key.
    QString billRequestKey();
    static QString paymentViewFile() { return QStringLiteral("sales/screens/billing/views/PaymentView.qml"); }
    OrderKind orderKind() const;
    // Clears the order as `end` says and closes the screens.
    QCoro::Task<> finishSale(SaleEnd end);

    // Frees a restaurant table once its bill is saved or its order removed
    // (status "free", no lock owner, its stored order number dropped). By
    // default through the table services on the client handed in.
    using TableRelease = std::function<QCoro::Task<>(QVariant table)>;
    void setTableRelease(TableRelease release) { tableRelease_ = std::move(release); }
    bool releasesTables() const { return bool(tableRelease_); }
    // The selected table, freed; nothing without a way to free it.
    QCoro::Task<> freeTable();

    bool isSavingBill() const { return isSavingBill_; }
    bool isGuestBillPrinting() const { return isGuestBillPrinting_; }

signals:
    void isSavingBillChanged();
    void isGuestBillPrintingChanged();

private:
    void setSavingBill(bool on);
    void setGuestBillPrinting(bool on);
    void closePaymentScreen(const QVariant &result);
    void refreshMenuFigures();
    void fail(const QString &message);
    QString tableLabel() const;
    // What the toast says once the bill is stored: a refund names what it gave back.
    QString savedNotice(OrderKind kind) const;
    QCoro::Task<> printOnSavedPrinter(QByteArray bytes, std::optional<QString> preview);
    QCoro::Task<std::optional<RenderPrint2Model>> sendBill(bool printPath);
    bool refuseOverpayment();
    // The save in progress shows; false (and no save) when a sale's order is
    // another terminal's now (an edit or a refund is always this terminal's).
    QCoro::Task<bool> startSaving();

    OrderContext *context_;
    const OrderLines *lines_;
    OrderPayment *payment_;
    OrderCustomer *customer_;
    OrderAmounts *amounts_;
    OrderRefund *refund_;
    TillDetails *till_;
    HeldOrderSaver *heldSaver_;
    OrderNumbers *orderNumbers_;
    BackendClient *client_;
    Order order_;
    quint64 billKeyGeneration_ = 0;
    QString billKey_;
    TableRelease tableRelease_;
    bool isSavingBill_ = false, isGuestBillPrinting_ = false;
};

} // namespace orvek
