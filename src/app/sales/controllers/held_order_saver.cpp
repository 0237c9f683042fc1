#include "sales/controllers/held_order_saver.h"

#include "core/storages/secure_storage.h"
#include "sales/controllers/held_order_context.h"
#include "platform/async/next_emission.h"

#include <QDebug>
#include <QPointer>
#include <utility>

namespace orvek {

HeldOrderSaver::HeldOrderSaver(HeldOrdersServices *services, Hooks hooks, QObject *parent)
    : QObject(parent), services_(services), hooks_(std::move(hooks))
{
}

namespace {

// Outlives the saver: the services are stateless and copied into the call, which
// goes out before anything is awaited (the client may not outlive a later turn).
QCoro::Task<> giveBackHeldOrderAfterward(HeldOrdersServices services, QString id, QString copyMode)
{
    auto call = services.giveBackHeldOrder(id);
    if (!copyMode.isEmpty()) {
        auto forget = forgetDeviceCopyOf(copyMode, id);
        co_await forget;
    }
    co_await call;
}

} // namespace

HeldOrderSaver::~HeldOrderSaver()
{
    // Sent as the screen closes, well before the screen's next claim of the order
    // (which reads the list first), so it cannot undo that claim.
    if (!currentHeldOrderId_.isEmpty())
        giveBackHeldOrderAfterward(*services_, currentHeldOrderId_, {}); // runs on
}

void HeldOrderSaver::setCurrentHeldOrderId(QString id)
{
    if (id == currentHeldOrderId_)
        return;
    const QString left = std::exchange(currentHeldOrderId_, std::move(id));
    if (!left.isEmpty())
        giveBack(left); // runs on; counted until it ends
    emit currentHeldOrderIdChanged();
}

QCoro::Task<> HeldOrderSaver::giveBack(QString id)
{
    QPointer<HeldOrderSaver> self(this);
    ++giveBacksUnderWay_;
    // The device keeps a copy only of the order on its screen (a restored counter sale).
    const QString copyMode = hooks_.keepsDeviceCopy() ? hooks_.modeName() : QString();
    auto call = giveBackHeldOrderAfterward(*services_, std::move(id), copyMode);
    co_await call;
    if (self && --giveBacksUnderWay_ == 0)
        emit giveBacksFinished();
}

QCoro::Task<> HeldOrderSaver::waitForGiveBacks()
{
    QPointer<HeldOrderSaver> self(this);
    while (self && giveBacksUnderWay_ > 0)
        co_await nextEmission(this, &HeldOrderSaver::giveBacksFinished);
}

QCoro::Task<> HeldOrderSaver::putAway()
{
    QPointer<HeldOrderSaver> self(this);
    auto idle = acquire();
    co_await idle;
    if (!self)
        co_return;
    putAway_ = true;
    adoptHeldOrder({}); // gives the order back
    release();
    auto given = waitForGiveBacks();
    co_await given;
}

void HeldOrderSaver::triggerAutoSave()
{
    if (putAway_ || !hooks_.savesAllowed())
        return;
    if (isAutoSaving_) {
        autoSavePending_ = true;
        return;
    }
    if (startQueued_)
        return; // the save about to start takes this change too
    startQueued_ = true;
    QMetaObject::invokeMethod(this, [this, generation = generation_] { startQueuedSave(generation); },
                              Qt::QueuedConnection);
}

void HeldOrderSaver::startQueuedSave(quint64 generation)
{
    // An order cleared, paid or replaced since the change asks for no save of its
    // own; a change after that queued a start of its own.
    if (generation != generation_)
        return;
    startQueued_ = false;
    if (!hooks_.savesAllowed())
        return;
    if (isAutoSaving_) {
        autoSavePending_ = true;
        return;
    }
    processAutoSave(); // runs on; the loop owns the flags
}

QCoro::Task<> HeldOrderSaver::processAutoSave()
{
    QPointer<HeldOrderSaver> self(this);
    isAutoSaving_ = true;
    try {
        do {
            autoSavePending_ = false;
            auto save = saveAfterOthers(generation_);
            co_await save;
            if (!self)
                co_return;
        } while (autoSavePending_);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Auto-Save Queue Error: " << error.what();
        if (!self)
            co_return;
    }
    isAutoSaving_ = false;
}

QCoro::Task<> HeldOrderSaver::waitForIdle()
{
    QPointer<HeldOrderSaver> self(this);
    while (self && saveInFlight_)
        co_await nextEmission(this, &HeldOrderSaver::saveFinished);
}

QCoro::Task<> HeldOrderSaver::acquire()
{
    QPointer<HeldOrderSaver> self(this);
    co_await waitForIdle();
    if (self)
        saveInFlight_ = true; // no wait between the check and this: the UI thread runs one step at a time
}

void HeldOrderSaver::release()
{
    saveInFlight_ = false;
    emit saveFinished();
}

QCoro::Task<> HeldOrderSaver::rewriteRow()
{
    const QString id = currentHeldOrderId_;
    if (id.isEmpty())
        co_return;
    QPointer<HeldOrderSaver> self(this);
    auto acquiring = acquire();
    co_await acquiring;
    if (!self)
        co_return;
    HeldOrdersServices services = *services_; // stateless: a copy outlives this object
    std::optional<QString> elsewhere;
    try {
        auto update = services.updateHeldOrder(hooks_.payload(), id, hooks_.modeName());
        co_await update;
    } catch (const HeldOrderOpenElsewhere &refused) {
        elsewhere = refused.holderName();
    } catch (...) {
        if (self)
            release();
        throw;
    }
    if (!self)
        co_return;
    release();
    if (elsewhere)
        emit openedElsewhere(*elsewhere);
}

QCoro::Task<> HeldOrderSaver::saveCurrentOrderToHeld()
{
    auto save = saveAfterOthers(std::nullopt);
    co_await save;
}

QCoro::Task<> HeldOrderSaver::saveUnlessReplaced()
{
    auto save = saveAfterOthers(generation_);
    co_await save;
}

QCoro::Task<> HeldOrderSaver::saveAfterOthers(std::optional<quint64> forGeneration)
{
    QPointer<HeldOrderSaver> self(this);
    co_await acquire();
    if (!self)
        co_return;
    // A save asked for by a change waits behind a hold or a kitchen ticket; when the
    // order was held, paid or replaced meanwhile, that change has nothing left to save.
    if (!forGeneration || *forGeneration == generation_) {
        const quint64 generation = generation_;
        std::optional<QString> elsewhere;
        try {
            co_await saveOnce();
        } catch (const HeldOrderOpenElsewhere &refused) {
            elsewhere = refused.holderName();
        } catch (const std::exception &error) {
            qWarning().noquote() << "Auto-Save Error: " << error.what();
        }
        // Told only while that order is still the one on the screen.
        if (self && elsewhere && generation == generation_)
            emit openedElsewhere(*elsewhere);
    }
    if (self)
        release();
}

QCoro::Task<> HeldOrderSaver::saveOnce()
{
    QPointer<HeldOrderSaver> self(this);
    const quint64 generation = generation_;
    try {
        co_await saveOnceUnderNumber();
        co_return;
    } catch (const HeldOrderNumberInUse &) {
        if (!hooks_.renumber)
            throw;
    }
    // The number came from before (a restart, a claim lost meanwhile): it names
    // another open order now. Once more under a new one.
    if (!self || generation != generation_)
        co_return;
    co_await hooks_.renumber();
    if (self && generation == generation_)
        co_await saveOnceUnderNumber();
}

QCoro::Task<> HeldOrderSaver::saveOnceUnderNumber()
{
    if (putAway_ || !hooks_.savesAllowed())
        co_return;
    QPointer<HeldOrderSaver> self(this);
    const quint64 generation = generation_;
    Json payload = hooks_.payload();
    const QString mode = hooks_.modeName();
    const QString id = currentHeldOrderId_;
    HeldOrdersServices services = *services_; // stateless: a copy outlives this object

    // The payload moves on: a long order's JSON is not copied for the call.
    if (!id.isEmpty()) {
        auto update = services.updateHeldOrder(std::move(payload), id, mode);
        co_await update;
        co_return;
    }
    auto create = services.createHeldOrder(std::move(payload), mode);
    const auto created = co_await create;
    if (!created || created->isEmpty())
        co_return;
    if (!self || generation != generation_) {
        // The order this row was made for was paid, cleared or replaced while the
        // row was being written: the row must not outlive it.
        co_await services.releaseHeldOrder(*created);
        co_return;
    }
    setCurrentHeldOrderId(*created);
    if (hooks_.keepsDeviceCopy())
        co_await SecureStorage::clearHeldOrder(mode);
}

void HeldOrderSaver::adoptHeldOrder(QString id)
{
    ++generation_;
    autoSavePending_ = false;
    startQueued_ = false;
    setCurrentHeldOrderId(std::move(id));
}

QCoro::Task<> HeldOrderSaver::forgetCurrentOrder()
{
    const QString mode = hooks_.modeName();
    adoptHeldOrder({});
    co_await SecureStorage::clearHeldOrder(mode);
}

} // namespace orvek
