/*
 * Runs the table board: floors load first, then the chosen floor's tables go into the shared
 * store, which the view reads. A tap reloads the rows, settles a lock held elsewhere, marks the
 * row locked, claims it at the backend and only then opens the sales screen, whose result decides
 * the next write. Status changes and claims show in the local row before the backend answers, and
 * the old row is put back on refusal. Coroutines that use the controller after a wait check a
 * QPointer first, as the board may be gone by then.
 */
#include "restaurant/screens/restaurant/controllers/restaurant_controller.h"

#include "restaurant/controllers/restaurant_data_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/session/session.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "restaurant/models/table_order_storage.h"
#include "core/utils/sound_queue.h"
#include "restaurant/services/restaurant_services.h"
#include "restaurant/models/table_size_class.h"
#include "people/services/user_service.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QScopeGuard>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcRestaurant, "orvek.restaurant")

namespace orvek {

namespace {

constexpr auto refusalSound = "sounds/notfound.mp3";

// Pick mode: the board was opened by a table transfer.
struct BoardPick
{
    bool on = false;
    QString sourceTableId;
};

// Missing or null arguments mean an ordinary board. Arguments of another type than a map throw,
// which openTable catches and logs, so that tap opens nothing. The flag counts only as a real
// bool: the text "true" leaves pick mode off.
BoardPick boardPickFrom(const QVariant &arguments)
{
    if (!arguments.isValid() || arguments.isNull())
        return {};
    if (arguments.metaType() != QMetaType::fromType<QVariantMap>())
        throw std::invalid_argument("the board's arguments are not a map");
    const QVariantMap map = arguments.toMap();
    const QVariant transfer = map.value(QStringLiteral("isTransferMode"));
    return {transfer.metaType() == QMetaType::fromType<bool>() && transfer.toBool(),
            map.value(QStringLiteral("sourceTableId")).toString()};
}

// The id is taken by value because clearStoredOrderNumber does not await this task: a reference to
// its temporary string would dangle once that call returns.
QCoro::Task<> dropTableOrderNumber(QString tableId)
{
    try {
        auto clear = TableOrderStorage::clearOrderNumber(tableId);
        co_await clear;
    } catch (const std::exception &) {
        // Ignored: a number left behind only names the table's next order.
    }
}

} // namespace

RestaurantController::RestaurantController(BackendClient &client, QObject *parent)
    : RestaurantController(Options{.client = &client}, parent)
{
}

// The player is moved out of options_, so options_ must stay declared before player_. From then on
// options_.player is empty and player_ is the one to use.
RestaurantController::RestaurantController(Options options, QObject *parent)
    : Controller(parent), options_(std::move(options)),
      player_(options_.player ? std::move(options_.player) : makeMediaSoundPlayer())
{
    if (!options_.client)
        throw std::invalid_argument("The table board is made without its backend client.");
    // The three route functions get their defaults here, so later code calls them without testing
    // for empty. The allows function is left as it came; the allows method tests it at each call.
    if (!options_.routeArguments)
        options_.routeArguments = [] { return Router::instance().arguments(); };
    if (!options_.openRoute)
        options_.openRoute = [](QString path, QVariant arguments) {
            return Router::instance().toNamed(path, arguments);
        };
    if (!options_.closeRoute)
        options_.closeRoute = [](QVariant result) { Router::instance().back(result); };
    store_ = options_.store ? options_.store : ControllerRegistry::instance().find<RestaurantDataController>();
    // Start-up registers the shared store; a board built without it (a test) keeps its own.
    if (!store_)
        store_ = new RestaurantDataController(*options_.client, this);
    RestaurantDataController &data = *store_;
    // Changes of either flag are raised as the one loadingChanged signal, so bindings to both
    // loading properties are read again.
    connect(&data, &RestaurantDataController::isTableLoadingChanged, this, &RestaurantController::loadingChanged);
    connect(&data, &RestaurantDataController::isFloorLoadingChanged, this, &RestaurantController::loadingChanged);
}

// Defined here because the header only forward declares SoundPlayer, and unique_ptr needs the
// complete type to delete it.
RestaurantController::~RestaurantController() = default;

RestaurantDataController &RestaurantController::store() const
{
    return *store_;
}

BackendClient &RestaurantController::client() const
{
    return *options_.client;
}

// A check handed in through the options takes precedence over the session. With neither, the
// answer is no.
bool RestaurantController::allows(const QString &code) const
{
    if (options_.allows)
        return options_.allows(code);
    return session() && session()->isAllowed(code);
}

TableListModel *RestaurantController::tables() const
{
    return store().tables();
}

FloorListModel *RestaurantController::floors() const
{
    return store().floors();
}

bool RestaurantController::isTableLoading() const
{
    return store().isTableLoading();
}

bool RestaurantController::isFloorLoading() const
{
    return store().isFloorLoading();
}

void RestaurantController::onInit()
{
    Controller::onInit();
    fetchFloors();
}

void RestaurantController::onClose()
{
    player_->stop();
    Controller::onClose();
}

void RestaurantController::fetchFloors()
{
    loadFloors();
}

QCoro::Task<> RestaurantController::loadFloors()
{
    QPointer self(this);
    auto load = store().fetchFloors();
    co_await load;
    if (!self)
        co_return;
    // Read after the wait, since the load is what fills the list. An empty list ends here and
    // leaves the selection and the tables untouched.
    const QList<FloorsModel> &floors = store().floors()->floors();
    if (floors.isEmpty())
        co_return;
    // Only a board without a choice takes the first floor; later loads keep the chosen one and
    // just reload its tables.
    if (!selectedFloorId_) {
        selectedFloorId_ = floors.first().id;
        selectedFloorName_ = floors.first().name;
        emit selectedFloorChanged();
    }
    // Not awaited, so loadFloors can finish while the tables are still loading.
    fetchTables(selectedFloorId_, false);
}

QCoro::Task<> RestaurantController::fetchTables(std::optional<QString> floorId, bool isNotLoading)
{
    QPointer self(this);
    const std::optional<QString> memberId = sessionMemberId(client());
    auto terminal = SecureStorage::getTerminalId();
    const QString terminalId = co_await terminal;
    if (!self)
        co_return;
    // Member and terminal are settled before the rows are fetched, so the view can compare lock
    // owners with the current identity when they arrive. One signal covers both values, because
    // both properties notify through it.
    if (memberId != currentMemberId_ || terminalId != currentTerminalId_) {
        currentMemberId_ = memberId;
        currentTerminalId_ = terminalId;
        emit currentMemberIdChanged();
    }
    auto load = store().fetchTables(floorId, isNotLoading);
    co_await load;
    if (!self)
        co_return;
    // A selection that the reloaded rows no longer hold is dropped, for example table 5 of the
    // first floor after a switch to the second.
    if (selectedTableId_ && !store().tables()->find(*selectedTableId_))
        setSelectedTableId(std::nullopt);
}

void RestaurantController::reloadTablesSilently()
{
    fetchTables(selectedFloorId_, true);
}

// Does nothing before a floor is chosen, whereas reloadTablesSilently would call fetchTables
// without a floor id.
void RestaurantController::followOtherTerminals()
{
    if (selectedFloorId_)
        reloadTablesSilently();
}

void RestaurantController::selectFloor(const QString &floorId)
{
    for (const auto &floor : store().floors()->floors()) {
        // The view passes the id as text, so it is matched against idText(), while the floor's own
        // id is what gets stored. An unknown id changes nothing; the floor already chosen is
        // announced and loaded again.
        if (floor.idText() != floorId)
            continue;
        selectedFloorId_ = floor.id;
        selectedFloorName_ = floor.name;
        emit selectedFloorChanged();
        fetchTables(selectedFloorId_, false);
        return;
    }
}

void RestaurantController::setSelectedTableId(std::optional<QString> id)
{
    if (id == selectedTableId_)
        return;
    selectedTableId_ = std::move(id);
    emit selectedTableIdChanged();
}

void RestaurantController::setOpeningTable(bool on)
{
    if (on == isOpeningTable_)
        return;
    isOpeningTable_ = on;
    emit isOpeningTableChanged();
}

void RestaurantController::selectTable(const QString &tableId, const QString &floorName)
{
    // A second tap while the first is still opening would push the sales screen twice.
    if (isOpeningTable_)
        return;
    openTable(tableId, floorName);
}

// A lookup without a member, or with a missing or empty display name, gives the neutral phrase. An
// exception is not caught here and reaches the awaiting caller.
QCoro::Task<QString> RestaurantController::holderName(QString memberId)
{
    UserService users(client());
    auto lookup = users.getUserById(memberId);
    const auto member = co_await lookup;
    if (member && member->displayName && !member->displayName->isEmpty())
        co_return *member->displayName;
    co_return QStringLiteral("another staff member");
}

void RestaurantController::refuseTable(const QString &name)
{
    playSound();
    Messenger::instance().toast(QStringLiteral("Table opened by ") + name + QStringLiteral("."), Messenger::Warning);
}

void RestaurantController::restoreRecord(const TablesModel &record)
{
    store().tables()->updateTable(record);
}

QCoro::Task<> RestaurantController::openTable(QString tableId, QString floorName)
{
    QPointer self(this);
    // Set before the first wait, so a tap handled while this coroutine is suspended is turned away
    // in selectTable. That check is made there and not here, so a direct call to openTable
    // bypasses it.
    setOpeningTable(true);
    // Whatever happens below, the next tap counts again.
    const auto opened = qScopeGuard([self] {
        if (self)
            self->setOpeningTable(false);
    });
    try {
        const BoardPick pick = boardPickFrom(options_.routeArguments());
        if (pick.on && tableId == pick.sourceTableId) {
            playSound();
            Messenger::instance().toast(QStringLiteral("Cannot transfer to the same table."), Messenger::Warning);
            co_return;
        }
        // Decide on the backend's lock state, not on what the board showed.
        auto fresh = fetchTables(selectedFloorId_, true);
        co_await fresh;
        if (!self)
            co_return;
        // The result is held by value, so reloads of the store during the waits below do not
        // change the record this tap works on.
        const std::optional<TablesModel> found = store().tables()->find(tableId);
        if (!found) {
            Messenger::instance().toast(QStringLiteral("Table not found."), Messenger::Warning);
            co_return;
        }
        TablesModel table = *found;
        const QString memberId = sessionMemberId(client()).value_or(QString());
        auto readTerminal = SecureStorage::getTerminalId();
        const QString terminalId = co_await readTerminal;
        if (!self)
            co_return;
        QStringList takeOverFrom;
        // Read before setLockOwner overwrites it further down; the claim needs the previous
        // holder.
        const QString holder = table.lockOwner();
        if (table.heldElsewhere(memberId, terminalId)) {
            auto naming = holderName(holder);
            // The member's own lock on another terminal also counts as held. If Ann holds the
            // table at the counter and taps it on a second terminal, the text reads "Ann on
            // another terminal".
            const QString name = co_await naming
                                 + (holder == memberId ? QStringLiteral(" on another terminal") : QString());
            if (!self)
                co_return;
            // Without the unlock right the tap ends as a refusal. With it the member must still
            // confirm, and a cancel leaves the lock and the held orders as they are.
            if (!allows(QStringLiteral("pos.unlock_table"))) {
                refuseTable(name);
                co_return;
            }
            const QString question = QStringLiteral("This table is currently opened by \"") + name
                                     + QStringLiteral("\".\n\n")
                                     + (pick.on ? QStringLiteral("Do you want to unlock it and transfer items?")
                                                : QStringLiteral("Do you want to unlock it and enter?"));
            auto ask = Messenger::instance().confirm(
                pick.on ? QStringLiteral("Table Already Opened") : QStringLiteral("Table Opened"), question,
                pick.on ? QStringLiteral("Unlock & Transfer") : QStringLiteral("Unlock & Enter"),
                QStringLiteral("Cancel"));
            const bool unlock = co_await ask;
            if (!self || !unlock)
                co_return;
            if (table.id) {
                // The held orders move before the lock is claimed, and they go by the user id,
                // while the lock goes by the member id. Without a user id this step is skipped and
                // the takeover goes on; an exception ends the whole attempt in the catch below.
                const std::optional<QString> userId = sessionUserId(client());
                if (userId) {
                    RestaurantServices services(client());
                    auto reassign = services.reassignTableHeldOrders(*table.id, *userId);
                    co_await reassign;
                }
                if (!self)
                    co_return;
            }
            // Tells the claim whose lock it may replace. The list stays empty when nothing had to
            // be taken over, so a lock that appears in the meantime is not one the member agreed
            // to displace.
            takeOverFrom.append(holder);
        }
        if (pick.on) {
            // A transfer only hands the record back to whoever opened the board; no lock is
            // claimed for the target here.
            options_.closeRoute(QVariant::fromValue(table));
            co_return;
        }

        setSelectedTableId(tableId);
        // Copied before the status and owner change, so that a refused or failed claim can put the
        // earlier row back.
        const TablesModel before = table;
        table.status = tableStatusName(TableStatus::locked);
        table.setLockOwner(memberId, terminalId);
        store().tables()->updateTable(table);
        RestaurantServices services(client());
        auto claim = services.claimTable(tableId, memberId, takeOverFrom);
        const TableWriteOutcome claimed = co_await claim;
        if (!self)
            co_return;
        if (claimed.kind == TableWriteOutcome::heldByAnother) {
            // Another terminal opened it a moment earlier.
            restoreRecord(before);
            // The restored row removes the local mark at once; the reload then brings in the state
            // the backend holds, such as the winner's lock.
            reloadTablesSilently();
            auto naming = holderName(claimed.holderId);
            const QString name = co_await naming;
            if (self)
                refuseTable(name);
            co_return;
        }
        if (!claimed.ok()) {
            restoreRecord(before);
            reloadTablesSilently();
            Messenger::instance().toast(QStringLiteral("Could not open the table."), Messenger::Error);
            co_return;
        }
        // When the claim returns a row, it replaces the local copy, so the sales screen and the
        // later served mark work from that record.
        if (claimed.row)
            table = *claimed.row;
        reloadTablesSilently();
        QVariantMap arguments{{QStringLiteral("mode"), QStringLiteral("restaurant")},
                              {QStringLiteral("floorName"), floorName},
                              {QStringLiteral("table"), table.toVariantMap()}};
        // Cleared before the route opens, because the wait below lasts until the sales screen
        // returns its result. Left to the scope guard alone, the flag would stay on for that whole
        // time.
        setOpeningTable(false);
        auto salesScreen = options_.openRoute(QStringLiteral("/billing"), arguments);
        const QVariant result = co_await salesScreen;
        if (!self)
            co_return;
        auto after = afterSalesScreen(table, result);
        co_await after;
    } catch (const std::exception &error) {
        qCWarning(lcRestaurant).noquote() << "selectTable error:" << error.what();
    }
}

QCoro::Task<> RestaurantController::afterSalesScreen(TablesModel table, QVariant result)
{
    QPointer self(this);
    // The sales screen has freed the table (its bill paid, or left without lines), or
    // another terminal has its order now: the backend's rows say how it stands.
    const QString ended = result.metaType() == QMetaType::fromType<QString>() ? result.toString() : QString();
    // These three words lead to a reload and no write, since marking the table served would
    // contradict how the visit ended.
    if (ended == u"paid" || ended == u"freed" || ended == u"lost") {
        reloadTablesSilently();
        co_return;
    }
    // The type is tested first because QVariant converts most non-empty text to true. Only a real
    // true marks the table served; false, an empty result or another word ends here without a
    // write or a reload.
    if (result.metaType() != QMetaType::fromType<bool>() || !result.toBool())
        co_return;
    // The order was kept: the table is served, if it is still open here. Whatever
    // the sales screen did to the row meanwhile (freed it with the removed order,
    // moved its order) or another terminal did (took it over) stands: the mark is
    // one write that only a row still locked here takes, never a read and a write.
    RestaurantServices services(client());
    auto serve = services.markTableServed(table.idText(), sessionMemberId(client()).value_or(QString()));
    co_await serve;
    if (self)
        reloadTablesSilently();
}

QCoro::Task<std::optional<bool>> RestaurantController::changeTableStatus(TablesModel table, bool release)
{
    RestaurantServices services(client());
    auto write = services.updateTablestatus(std::move(table), release);
    const auto written = co_await write;
    // Only a true answer is passed on; anything else becomes nullopt, so callers have a single
    // value for "not written".
    co_return written == true ? std::optional<bool>(true) : std::nullopt;
}

QCoro::Task<std::optional<bool>> RestaurantController::setTableStatus(TablesModel table, TableStatus status)
{
    QPointer self(this);
    // Checked against the status in the record passed in, before the local row or the backend is
    // touched.
    if (!allowedStatusTargetsFor(table).contains(status))
        co_return std::nullopt;
    const TablesModel before = table;
    table.status = tableStatusName(status);
    store().tables()->updateTable(table);
    RestaurantServices services(client());
    // Only the change to free passes true here, which asks for the release of the lock along with
    // the status.
    auto write = services.writeTableStatus(table, status == TableStatus::free);
    const TableWriteOutcome outcome = co_await write;
    // A board closed during the write reports nullopt even if the write went through, so nullopt
    // does not prove that the backend kept the old status.
    if (!self)
        co_return std::nullopt;
    if (outcome.ok())
        co_return true;
    // Undone before the holder's name is looked up; otherwise the board would show the unwritten
    // status during that wait.
    restoreRecord(before);
    if (outcome.kind == TableWriteOutcome::heldByAnother) {
        auto naming = holderName(outcome.holderId);
        const QString name = co_await naming;
        if (self)
            refuseTable(name);
    }
    co_return std::nullopt;
}

QList<TableStatus> RestaurantController::allowedStatusTargetsFor(const TablesModel &table) const
{
    return allowedStatusTargets(_parseTableStatus(table.status));
}

std::optional<TableStatus> RestaurantController::_parseTableStatus(const std::optional<QString> &text)
{
    return parseTableStatus(text);
}

// A table that is not among the loaded rows gives an empty list, so the sheet has nothing to
// offer.
QStringList RestaurantController::statusTargetsFor(const QString &tableId) const
{
    QStringList names;
    if (const auto table = store().tables()->find(tableId))
        for (TableStatus status : allowedStatusTargetsFor(*table))
            names.append(tableStatusName(status));
    return names;
}

void RestaurantController::chooseStatus(const QString &tableId, const QString &statusName)
{
    applyChosenStatus(tableId, statusName);
}

QCoro::Task<> RestaurantController::applyChosenStatus(QString tableId, QString statusName)
{
    QPointer self(this);
    const auto table = store().tables()->find(tableId);
    const auto status = parseTableStatus(statusName);
    // Letter case is ignored, so choosing "free" for a table stored as "Free" counts as no change
    // and causes no write. A table that has left the store or an unreadable status name also ends
    // here.
    if (!table || !status || table->statusText().toLower() == statusName.toLower())
        co_return;
    auto change = setTableStatus(*table, *status);
    const auto changed = co_await change;
    if (!self || changed != true)
        co_return;
    // Runs only after a confirmed write: a refused change keeps the stored order number with its
    // table.
    if (*status == TableStatus::free)
        clearStoredOrderNumber(table->id);
    reloadTablesSilently();
}

// Worked out on each call from the rows now in the store, so the caller has to ask again after a
// reload or a new canvas size.
FloorLayout RestaurantController::_computeLayout(QSizeF canvas) const
{
    return computeTablesLayout(canvas, store().tables()->tables());
}

QVariantMap RestaurantController::computeLayout(double width, double height) const
{
    return floorLayoutVariant(_computeLayout(QSizeF(width, height)));
}

void RestaurantController::playSound()
{
    // A failing player is only logged, because callers such as refuseTable show their message
    // after the sound and an exception would suppress it.
    try {
        player_->play(QString::fromLatin1(refusalSound));
    } catch (const std::exception &) {
        qCWarning(lcRestaurant) << "Sound error";
    }
}

void RestaurantController::clearStoredOrderNumber(const std::optional<QString> &tableId)
{
    // Started without waiting, so the number may still be stored when this returns. A missing id
    // is passed on as empty text.
    dropTableOrderNumber(tableId.value_or(QString()));
}

} // namespace orvek
