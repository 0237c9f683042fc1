#pragma once

#include "sales/models/held_orders_model.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <optional>
#include <stdexcept>

namespace orvek {

class BackendClient;

// What the backend said to a terminal reaching for a held order.
struct HeldOrderClaim
{
    // closed: the order ended (paid, cleared, merged) on some terminal; gone: the
    // backend has no row of it and no word of its end.
    enum Kind { claimed, taken, closed, gone, failed };
    Kind kind = failed;
    QString holderName; // who has it open elsewhere, when taken ("" when unknown)
    int leaseSeconds = 0; // how long the claim lasts unrenewed (0 when the answer did not say)

    bool ours() const { return kind == claimed; }
};

// A write of a held order refused because another terminal has the order open,
// or (creating one) because its table's open order is elsewhere: the order on
// this screen is no longer this terminal's.
class HeldOrderOpenElsewhere : public std::runtime_error
{
public:
    explicit HeldOrderOpenElsewhere(QString holderName)
        : std::runtime_error("the held order is open on another terminal"), holderName_(std::move(holderName))
    {
    }
    const QString &holderName() const { return holderName_; }

private:
    QString holderName_; // "" when the backend did not name the holder
};

// A write of a held order refused because another open order of its context
// carries its order number already: the order on this screen takes a new number.
class HeldOrderNumberInUse : public std::runtime_error
{
public:
    HeldOrderNumberInUse() : std::runtime_error("another open order has this order number") {}
};

// The application's only access to "held_bills", and the order numbers of the
// backend's document numbering. Holds nothing but the client: every call goes
// through it and takes the store and user from the client's session. Copies share the
// client, so a copy may finish a call its origin no longer waits for.
//
// These are the held-order operations of the bills service, kept in their own
// class so the bill-creation side can change independently.
class HeldOrdersServices
{
public:
    static constexpr int pageSize = 20;

    // Without a client every call fails as a call without an answer does.
    explicit HeldOrdersServices(BackendClient *client) : client_(client) {}

    // The client, whose session names the store and member; none in a test that gave none.
    BackendClient *client() const { return client_; }

    // The new row's id, or nothing. A network failure (no answer) reaches the caller;
    // a table whose open order is elsewhere raises HeldOrderOpenElsewhere, a number
    // another open order of the context carries HeldOrderNumberInUse. The new row is
    // this terminal's (its session's) from the start.
    QCoro::Task<std::optional<QString>> createHeldOrder(Json payload, QString mode);
    // true: the row changed; false: no row has that id; nothing: the call failed.
    // An order another terminal has open raises HeldOrderOpenElsewhere; a number
    // another open order of the context carries, HeldOrderNumberInUse.
    QCoro::Task<std::optional<bool>> updateHeldOrder(Json payload, QString id, QString mode);
    // true once the row is gone (also when it was gone before); false when the call
    // failed or another terminal has the order open.
    QCoro::Task<bool> releaseHeldOrder(QString id);
    QCoro::Task<std::optional<HeldOrdersModel>> fetchHeldOrderById(QString id);
    // One page (20 rows, newest first) of the user's active held orders of a mode
    // (and table); nothing when the read failed.
    QCoro::Task<std::optional<QList<HeldOrdersModel>>> listHeldOrders(QString mode, QString tableId, int start = 0,
                                                                       std::optional<QString> queryStr = std::nullopt);
    // Whether an active held order of the context (any member's) carries this
    // order number; nothing when the read failed.
    QCoro::Task<std::optional<bool>> isOrderNumberHeld(QString mode, QString tableId, QString number);
    // The store's held orders another terminal has open now: id → the holder's name
    // ("" when unknown); nothing when the read failed.
    QCoro::Task<std::optional<QHash<QString, QString>>> heldOrdersOpenElsewhere();
    // Whether the held order ended (paid, cleared, merged) on some terminal;
    // nothing when the read failed.
    QCoro::Task<std::optional<bool>> hasHeldOrderEnded(QString id);

    // This terminal (its signed-in session) opens a held order, or renews its claim
    // on one it shows: one conditional claim in the backend, so of two terminals
    // reaching for it at once one gets it and the other is told who has it. With
    // takeOver, an order of a table this member has just taken over on the board
    // comes along from the terminal that had it.
    QCoro::Task<HeldOrderClaim> claimHeldOrder(QString id, bool takeOver = false);
    // This terminal lets go of a held order it has open; true when it had it.
    QCoro::Task<bool> giveBackHeldOrder(QString id);

    // The next order number of the store, or nothing.
    QCoro::Task<std::optional<QString>> getOrderNumber();
    // The number out of the procedure's answer: a list's first row or an object.
    static std::optional<QString> orderNumberFromAnswer(const Json &answer);

    // Now, in the device's local time, without a zone designator.
    static QString localNowText();

private:
    // Read before a call's first wait: the services may be gone when it resumes.
    BackendClient *client_;
};

} // namespace orvek
