#pragma once

#include "catalogue/models/product_model.h"
#include "sales/screens/billing/services/kot_services.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace orvek {

class BackendClient;
class HeldOrderSaver;
class OrderLines;

// The kitchen order tickets of the order on the screen: whether a line is due
// for the kitchen, whether a ticket is being printed, and the send itself (the
// lines the kitchen has not seen, and the cancellations it has not seen, go to
// the kitchen printers the backend names). Each property has its own signal,
// sent only when its value moved.
class KitchenTickets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(bool canSendKOT READ canSendKOT NOTIFY canSendKOTChanged)
    Q_PROPERTY(bool isKOTPrinting READ isKOTPrinting NOTIFY isKOTPrintingChanged)

public:
    // What the tickets read and change of the order they are printed for.
    struct Order
    {
        std::function<bool()> kitchenOn;                       // the till sends tickets at all
        std::function<void(QList<ProductModel>)> replaceLines; // the lines once a ticket went out
        std::function<bool()> mayPrint;                        // the member's right; a refusal says so itself
        std::function<void(const QString &)> toast;
    };

    // The backend renders the tickets of the row the saver keeps the order in;
    // without a client there is nothing to print. The lines say which are due.
    KitchenTickets(BackendClient *client, HeldOrderSaver *saver, const OrderLines *lines,
                   std::function<QDateTime()> clock, QObject *parent = nullptr);

    void follow(Order order) { order_ = std::move(order); }

    // The switch is on and a line waits for the kitchen (new or cancelled).
    bool canSendKOT() const;
    bool isKOTPrinting() const { return isPrinting_; }
    // The lines or the switch moved: canSendKOT is announced when its value did.
    void refresh();

    // When the order's last ticket went out: every save of the order carries it.
    const std::optional<QString> &sentAt() const { return sentAt_; }
    void setSentAt(std::optional<QString> at) { sentAt_ = std::move(at); }

    Q_INVOKABLE void printKOT() { sendKitchenOrderTicket(); }
    // One ticket at a time: a second press during a send is ignored.
    QCoro::Task<> sendKitchenOrderTicket();
    // The printed lines become "sent", the printed cancellations leave the order;
    // without a list of printed lines, every pending line counts as printed.
    void applyKotUpdatesAfterSend(const std::optional<QStringList> &printedLineIds);

signals:
    void canSendKOTChanged();
    void isKOTPrintingChanged();

private:
    bool kitchenOn() const { return order_.kitchenOn && order_.kitchenOn(); }
    void toast(const QString &text) const;
    void setPrinting(bool on);

    std::optional<KotServices> services_;
    HeldOrderSaver *saver_;
    const OrderLines *lines_;
    std::function<QDateTime()> clock_;
    Order order_;
    std::optional<QString> sentAt_;
    bool isPrinting_ = false;
    bool canSend_ = false; // as last announced
};

} // namespace orvek
