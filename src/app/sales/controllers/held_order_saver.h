#pragma once

#include "core/utils/json_fields.h"
#include "sales/services/held_orders_services.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace orvek {

// Keeps the open order saved as a held order while it is rung up.
//
// Saves follow changes: one save at a time, and any number of changes during a
// save cause exactly one more save, which takes the order as it is when that
// save starts. A save starts once the event that made the change is handled, so
// the changes of one event (a line added, its totals, the customer it brought)
// are saved together and the change itself does not wait for the payload.
// Direct saves (kitchen tickets, removing the order) and holds wait for the save
// in flight, so one order never gets two rows.
//
// Every order on the screen has a generation. Paying, clearing or replacing the
// order starts a new one; a save that finishes for an older generation never
// attaches its row to the order now on the screen, and a row it created for an
// order that was paid or cleared meanwhile is released again.
class HeldOrderSaver : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // false while editing/refunding a bill or clearing the inputs, and for a member
        // who may not keep the order
        std::function<bool()> savesAllowed;
        std::function<Json()> payload;        // the held-order payload of the order now on the screen
        std::function<QString()> modeName;    // "standard" or "restaurant"
        std::function<bool()> keepsDeviceCopy; // true where a restored order lives on the device (not restaurant)
        // The order's number is another open order's: the order takes a new one
        // (and payload() carries it). Without it such a save fails.
        std::function<QCoro::Task<>()> renumber;
    };

    HeldOrderSaver(HeldOrdersServices *services, Hooks hooks, QObject *parent = nullptr);
    // The order still on the screen is given back, so another terminal may open it
    // (unless putAway() did so already).
    ~HeldOrderSaver() override;

    QString currentHeldOrderId() const { return currentHeldOrderId_; }
    // True from the change that asks for a save until that save has ended.
    bool isAutoSaving() const { return isAutoSaving_ || startQueued_; }
    bool autoSavePending() const { return autoSavePending_; }
    bool isSaving() const { return saveInFlight_; }
    quint64 generation() const { return generation_; }

    // The one entry for a change of the order; returns at once.
    void triggerAutoSave();
    // One save of the current order, after the save in flight (if any).
    QCoro::Task<> saveCurrentOrderToHeld();
    // The same, unless the order is cleared, paid or replaced before the save in
    // flight ends: a table left meanwhile gets no order written after its leaving.
    QCoro::Task<> saveUnlessReplaced();
    // Waits until no save is in flight. acquire() then marks one in flight: a
    // caller that writes the row itself (holding) does so between acquire()
    // and release(), so no auto-save runs beside it.
    QCoro::Task<> waitForIdle();
    QCoro::Task<> acquire();
    void release();
    // Writes the order as it stands into its row once the save in flight ended,
    // whatever the screen's mode (a kitchen ticket changed its lines); nothing
    // without a row. A failure is raised; a refusal because another terminal has
    // the order is announced (openedElsewhere) instead.
    QCoro::Task<> rewriteRow();

    // The order on the screen is now the held order with this row ("" for none):
    // a hold or restore took over. Starts a new generation.
    void adoptHeldOrder(QString id);
    // The order on the screen is finished (paid) or thrown away: a new generation,
    // no row, no pending save, and the device copy of the mode removed so the
    // order cannot come back. Waits for the device store.
    QCoro::Task<> forgetCurrentOrder();

    // A row leaves the screen whenever the order on it changes (held, parked,
    // paid, replaced): this terminal gives it back and drops the device's copy
    // of it. Claiming waits for the give-backs under way, so a late one never
    // undoes a newer claim.
    QCoro::Task<> waitForGiveBacks();
    // The session is about to end (signing out): once the save in flight has
    // ended, the order on the screen is given back while the session can still
    // do so, and no save follows.
    QCoro::Task<> putAway();

signals:
    void currentHeldOrderIdChanged();
    void saveFinished();
    void giveBacksFinished();
    // A save was refused because another terminal has the order open now (a
    // table taken over, or a claim that lapsed and was taken): the order on this
    // screen is no longer this terminal's.
    void openedElsewhere(QString holderName);

private:
    void startQueuedSave(quint64 generation);
    QCoro::Task<> processAutoSave();
    // One save after the one in flight; with a generation, only while the order is still that one.
    QCoro::Task<> saveAfterOthers(std::optional<quint64> forGeneration);
    QCoro::Task<> saveOnce();
    QCoro::Task<> saveOnceUnderNumber();
    void setCurrentHeldOrderId(QString id);
    QCoro::Task<> giveBack(QString id);

    HeldOrdersServices *services_;
    Hooks hooks_;
    QString currentHeldOrderId_;
    quint64 generation_ = 0;
    bool isAutoSaving_ = false;
    bool autoSavePending_ = false;
    bool startQueued_ = false; // a save starts when the event loop comes back
    bool saveInFlight_ = false;
    int giveBacksUnderWay_ = 0;
    bool putAway_ = false;
};

} // namespace orvek
