#pragma once

#include "catalogue/models/product_model.h"
#include "json/ordered_json_fwd.h"
#include "sales/controllers/held_order_context.h"
#include "sales/controllers/held_order_lease.h"
#include "sales/controllers/held_order_saver.h"
#include "sales/controllers/order_numbers.h"
#include "sales/models/held_order_payload.h"
#include "sales/models/held_orders_model.h"
#include "sales/screens/billing/controllers/held_order_list.h"
#include "sales/services/held_orders_services.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace orvek {

class BackendClient;
class CatalogueBrowser;
class KitchenTickets;
class OrderAmounts;
class OrderContext;
class OrderCustomer;
class OrderLines;
class TillDetails;

// The held orders of the sales screen and the numbers of its orders: the order on
// the screen saved as a held order while it changes, held on demand, parked when
// another order takes the screen, restored from the sheet or on entry, and its row
// released once it is paid or thrown away. The sheet's list is part of it.
class HeldOrderFlow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    // The held-orders sheet: the context's held orders, their search and loading
    Q_PROPERTY(orvek::HeldOrderList *list READ list CONSTANT)

public:
    // The parts of the sales screen the held orders read and fill.
    struct Parts
    {
        OrderContext *context = nullptr;
        OrderLines *lines = nullptr; // the lines and the kitchen note
        OrderAmounts *amounts = nullptr;
        OrderCustomer *customer = nullptr;
        TillDetails *till = nullptr;
        KitchenTickets *kitchen = nullptr;
        CatalogueBrowser *catalogue = nullptr;
    };

    // What the held orders ask of the sales screen's controller: the totals of
    // restored lines, clearing the screen, its header's buttons, its toasts.
    struct Order
    {
        // Whether the signed-in member may keep the order on the screen as a held
        // order (sell it, or send a table's order to the kitchen); with true the
        // refusal is shown. What a member who may not put in the cart is not kept.
        std::function<bool(bool tell)> mayKeepOrder;
        // Replaces the lines wholesale and totals them; the save follows.
        std::function<void(QList<ProductModel> lines)> loadLines;
        // The screen is being cleared: nothing is saved or held meanwhile.
        std::function<bool()> isClearing;
        // The held order keeps its row; the screen starts an empty order under
        // the same number.
        std::function<void()> startEmptyOrder;
        // The order header's buttons run one at a time; a press while one runs is ignored.
        std::function<void(std::function<QCoro::Task<>()> action)> runAction;
        std::function<void(const QString &text)> toast;
    };

    // The held orders and numbers are read and written through the client; without
    // one every call fails as a call without an answer does.
    HeldOrderFlow(BackendClient *client, std::function<QDateTime()> clock, QObject *parent = nullptr);

    // The kitchen tickets save through this part's saver, so the parts come after it.
    void follow(Parts parts, Order order);

    HeldOrderList *list() const { return list_; }
    HeldOrderSaver &saver() { return *saver_; }
    HeldOrderLease &lease() { return *lease_; }
    OrderNumbers &orderNumbers() { return *orderNumbers_; }
    HeldOrdersServices &services() { return services_; }

    HeldPayloadSource heldPayloadSource() const;
    Json buildHeldOrderPayload() const;
    HeldOrderContext heldOrderContext() const;

    QCoro::Task<> holdOrder();
    QCoro::Task<bool> autoHold();
    // What a restored held order replaces: the order on the screen, parked as a held
    // order first, or only an empty cart (the screen's own opening on entry: a line
    // the cashier added meanwhile keeps the screen, and the held order stays held).
    // Or the order on the screen, already saved and about to be merged into the
    // restored one (a table transfer), with nothing parked.
    enum class RestoreInto { parkingTheScreen, emptyCart, replacingTheSavedScreen };
    // With takeOver, the order of a table this member has just taken over comes
    // along from the terminal that had it open.
    QCoro::Task<bool> restoreHeldOrder(QString id, RestoreInto into = RestoreInto::parkingTheScreen,
                                       bool takeOver = false);
    // The sales screen opened for a context: its newest held order that no other
    // terminal has open, into the empty cart (nothing is said when there is none).
    QCoro::Task<bool> restoreNewestFreeHeldOrder(bool takeOver);
    // The screen opened without an order of its own: a number this device kept
    // (from before a restart, when it had an order another terminal has taken
    // or ended since) that an open held order of the context carries, or that
    // the ended order carried, is not this screen's, so it takes a new one; the
    // device's copy of an order another terminal has open, or that ended, goes.
    QCoro::Task<> takeOwnOrderNumber();
    // A held order picked from the list: claimed, kept as the device copy and
    // restored; its row stays, this terminal's while the order is on the screen.
    QCoro::Task<bool> pickHeldOrder(HeldOrdersModel order);
    // Reads the context's held orders into the sheet's list.
    QCoro::Task<std::optional<HeldOrderPage>> listHeldOrders() { return list_->load(heldOrderContext()); }
    QCoro::Task<bool> releaseHeldOrder(QString id);
    // The order was paid or thrown away: no row, no device copy, a new generation.
    QCoro::Task<> forgetHeldOrder();
    // Before a bill is saved: false, with openedElsewhere sent, when another
    // terminal has the order on the screen open now.
    QCoro::Task<bool> confirmStillOurs();
    // The session is about to end: the order on the screen is given back now.
    QCoro::Task<> putAway();

    // The order header's hold button and the sheet's rows.
    Q_INVOKABLE void startHoldOrder();
    Q_INVOKABLE void startPickHeldOrder(const QString &id);
    Q_INVOKABLE void loadHeldOrders() { listHeldOrders(); }

signals:
    void heldOrderPicked(bool restored);
    // The order on the screen is open on another terminal now (a table taken over
    // there, or a claim that lapsed and was taken): it is that terminal's.
    void openedElsewhere(QString holderName);

private:
    QString billingModeName() const;
    QCoro::Task<bool> persistHeldOrder(bool clearInputsAfter, QString failureMessage, bool isNewOrder,
                                       bool showSuccessToast);
    // The order on the screen into its row, or a new row when it has none (or it is
    // gone): the row's id. The backend's refusals are raised.
    QCoro::Task<std::optional<QString>> writeHeldOrder();
    std::unique_ptr<HeldOrderSaver> makeHeldOrderSaver();
    std::unique_ptr<OrderNumbers> makeOrderNumbers();
    // How a held order may come onto this screen.
    enum class ClaimForScreen {
        claimed,    // its row is this terminal's now (or already was)
        deviceCopy, // its row is gone; this device's copy of it opens, without a row
        refused     // another terminal has it, or there is nothing to open
    };
    // This terminal opens the held order (one claim in the backend). Refused,
    // with the reason toasted when `tell`, when another terminal has it open or,
    // for an order picked from the list, when its row is gone and it is not this
    // device's copy.
    QCoro::Task<ClaimForScreen> claimHeldOrderForScreen(QString id, bool fromList, bool takeOver, bool tell);
    QCoro::Task<bool> restoreClaimedHeldOrder(QString id, RestoreInto into, bool hasRow);
    // Restores an order claimed for the screen; one that does not come onto it after
    // all is let go again (and its device copy dropped).
    QCoro::Task<bool> restoreOrLetGo(QString id, RestoreInto into, ClaimForScreen claimed);
    QCoro::Task<bool> restoreHeldOrderTold(QString id, RestoreInto into, bool takeOver, bool tell);
    QCoro::Task<> pickHeldOrderFromSheet(HeldOrdersModel order);
    // This device's copy of a held order that ended on some terminal (paid,
    // cleared, merged) goes, and so does its number when the screen, without an
    // order of its own, still shows it. Kept, the copy would be sold again and the
    // number would name a second order.
    QCoro::Task<> letEndedOrderGo(HeldOrdersModel copy);
    // A new number for the screen, while it still shows `number` without a row.
    QCoro::Task<> takeNewNumberInPlaceOf(QString number);

    HeldOrdersServices services_;
    std::function<QDateTime()> clock_;
    Parts parts_;
    Order order_;
    HeldOrderList *list_ = nullptr;
    mutable HeldLineJsonCache lineCache_; // the lines of the last payload, as JSON
    std::unique_ptr<HeldOrderSaver> saver_ = makeHeldOrderSaver();
    HeldOrderLease *lease_ = nullptr;
    std::unique_ptr<OrderNumbers> orderNumbers_ = makeOrderNumbers();
};

} // namespace orvek
