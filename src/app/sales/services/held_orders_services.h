#pragma once

#include "sales/models/held_orders_model.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvek {

class BackendClient;

// What the backend said to a terminal reaching for a held order.
struct HeldOrderClaim
{
    enum Kind { claimed, taken, gone, failed };
    Kind kind = failed;
    QString holderName; // who has it open elsewhere, when taken ("" when unknown)

    bool ours() const { return kind == claimed; }
};

// The application's only access to "held_bills", and the order numbers of the
// backend's document numbering. Holds nothing but the client: every call goes
// through it and reads the store and user from the secure store. Copies share the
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

    // The new row's id, or nothing. A network failure (no answer) reaches the caller.
    QCoro::Task<std::optional<QString>> createHeldOrder(Json payload, QString mode);
    // true: the row changed; false: no row has that id; nothing: the call failed.
    QCoro::Task<std::optional<bool>> updateHeldOrder(Json payload, QString id, QString mode);
    // true once the row is gone (also when it was gone before).
    QCoro::Task<bool> releaseHeldOrder(QString id);
    QCoro::Task<std::optional<HeldOrdersModel>> fetchHeldOrderById(QString id);
    // One page (20 rows, newest first) of the user's active held orders of a mode
    // (and table); nothing when the read failed.
    QCoro::Task<std::optional<QList<HeldOrdersModel>>> listHeldOrders(QString mode, QString tableId, int start = 0,
                                                                       std::optional<QString> queryStr = std::nullopt);

    // This terminal opens a held order: one conditional claim in the backend, so
    // of two terminals reaching for it at once one gets it and the other is told
    // who has it. Rows this terminal creates are its own from the start.
    QCoro::Task<HeldOrderClaim> claimHeldOrder(QString id);
    // This terminal lets go of a held order it has open; true when it had it.
    QCoro::Task<bool> giveBackHeldOrder(QString id);
    // The same, for a terminal whose name the caller already knows.
    QCoro::Task<bool> giveBackHeldOrderFrom(QString id, QString terminal);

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
