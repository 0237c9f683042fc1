/*
 * Drives the floor plan from a shared store that holds the floors, the tables and the selected
 * floor; this controller adds the editing state around them. Loading floors settles the selection
 * and then loads that floor's tables. Drags change the store's tables at once and raise the
 * unsaved flag, and only saveLayout() sends positions to the backend. Changes in the table model
 * trigger refit(), which recomputes scale and offset for the canvas. Deletes and editor visits end
 * in helpers that are handed the matching reload.
 */
#include "restaurant/screens/floor_plan/controllers/floor_plan_controller.h"

#include "restaurant/controllers/restaurant_data_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "restaurant/screens/tables/controllers/tables_controller.h"
#include "restaurant/models/table_size_class.h"
#include "platform/backend_client/backend_client.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcFloorPlan, "orvek.floorplan")

namespace orvek {

namespace {

// The x and y of a table that has no stored position, and the place a reset puts tables.
constexpr qint64 floorPlanDefaultPosition = 60;

} // namespace

// store_ and the services read options_, which must therefore stay declared first. The store's
// loading and selection signals are forwarded as this controller's own, since its getters read
// straight from the store.
FloorPlanController::FloorPlanController(RestaurantScreenOptions options, TablesController *tablesController,
                                         QObject *parent)
    : Controller(parent), options_(completedRestaurantScreenOptions(std::move(options), this)), store_(options_.store),
      tablesServices_(*options_.client), floorServices_(*options_.client),
      rights_(options_.allows, this), tablesController_(tablesController)
{
    RestaurantDataController &store = *store_;
    TableListModel *tables = store.tables();
    connect(&store, &RestaurantDataController::isFloorLoadingChanged, this, &FloorPlanController::isFloorLoadingChanged);
    connect(&store, &RestaurantDataController::isTableLoadingChanged, this, &FloorPlanController::isTableLoadingChanged);
    connect(&store, &RestaurantDataController::selectedFloorIdChanged, this, &FloorPlanController::selectedFloorIdChanged);
    // A renamed floor renames the selected one's title too.
    connect(store.floors(), &QAbstractItemModel::modelReset, this, &FloorPlanController::selectedFloorIdChanged);
    connect(tables, &QAbstractItemModel::modelReset, this, &FloorPlanController::refit);
    connect(tables, &QAbstractItemModel::dataChanged, this, &FloorPlanController::refit);
}

void FloorPlanController::onInit()
{
    fetchFloors();
}

void FloorPlanController::onClose()
{
    // The selection lives in the shared store and would otherwise outlast this screen.
    store_->setSelectedFloorId(std::nullopt);
}

FloorListModel *FloorPlanController::floors() const { return store_->floors(); }
TableListModel *FloorPlanController::tables() const { return store_->tables(); }
bool FloorPlanController::isFloorLoading() const { return store_->isFloorLoading(); }
bool FloorPlanController::isTableLoading() const { return store_->isTableLoading(); }
std::optional<QString> FloorPlanController::selectedFloorId() const { return store_->selectedFloorId(); }

std::optional<FloorsModel> FloorPlanController::floorById(const QString &floorId) const
{
    for (const FloorsModel &floor : store_->floors()->floors())
        if (floor.id == floorId)
            return floor;
    return std::nullopt;
}

std::optional<FloorsModel> FloorPlanController::selectedFloor() const
{
    const auto id = selectedFloorId();
    return id ? floorById(*id) : std::nullopt;
}

QString FloorPlanController::selectedFloorName() const
{
    const auto floor = selectedFloor();
    return floor ? floor->nameText() : QString();
}

TablesController *FloorPlanController::tablesController() const
{
    // The lookup waits until the list view is on, so in plan view this returns null unless a
    // controller was passed in. The member is mutable so that this const getter can cache the
    // result.
    if (!tablesController_ && !isFloorPlanView_)
        tablesController_ = ControllerRegistry::instance().find<TablesController>();
    return tablesController_;
}

void FloorPlanController::setFloorPlanView(bool on)
{
    if (on == isFloorPlanView_)
        return;
    // The flag must change before the signal: tablesController is re-read on the same signal and
    // depends on it.
    isFloorPlanView_ = on;
    emit isFloorPlanViewChanged();
}

void FloorPlanController::setUnsavedChanges(bool on)
{
    if (on == hasUnsavedChanges_)
        return;
    hasUnsavedChanges_ = on;
    emit hasUnsavedChangesChanged();
}

void FloorPlanController::setSaving(bool on)
{
    if (on == isSaving_)
        return;
    isSaving_ = on;
    emit isSavingChanged();
}

void FloorPlanController::setSelectedTableId(std::optional<QString> id)
{
    if (id == selectedTableId_)
        return;
    selectedTableId_ = std::move(id);
    emit selectedTableIdChanged();
}

QCoro::Task<> FloorPlanController::fetchFloors()
{
    QPointer self(this);
    auto load = store_->fetchFloors();
    co_await load;
    if (!self)
        co_return;
    // Freshly loaded floors start a clean editing state: leftover drag fractions and the unsaved
    // mark go before the tables are loaded again.
    dragRemainders_.clear();
    setUnsavedChanges(false);
    const auto &floors = store_->floors()->floors();
    if (floors.isEmpty()) {
        store_->setSelectedFloorId(std::nullopt);
        co_return;
    }
    // The selection survives a reload if its floor is still there. With floors A and B loaded and
    // a deleted C selected, A becomes the selected floor.
    const auto selected = selectedFloorId();
    if (!selected || !floorById(*selected))
        store_->setSelectedFloorId(floors.first().id);
    // Not awaited: QCoro tasks start at once and keep running when the Task is dropped, so
    // fetchFloors() can finish before the tables arrive.
    fetchTables(selectedFloorId());
}

QCoro::Task<> FloorPlanController::fetchTables(std::optional<QString> floorId)
{
    QPointer self(this);
    auto load = store_->fetchTables(floorId);
    co_await load;
    if (!self)
        co_return;
    // The selected table may be missing from the new list, for example after a delete or a change
    // of floor.
    if (selectedTableId_ && !store_->tables()->find(*selectedTableId_))
        setSelectedTableId(std::nullopt);
}

void FloorPlanController::selectFloor(const QString &floorId)
{
    // Loading would replace the moved positions, so nothing is loaded while moves are unsaved. A
    // tap on the current floor's chip is then simply ignored, without asking.
    if (hasUnsavedChanges_) {
        if (selectedFloorId() != floorId)
            emit saveChangesAsked();
        return;
    }
    store_->setSelectedFloorId(floorId);
    fetchTables(floorId);
    setUnsavedChanges(false);
}

void FloorPlanController::selectTable(const QString &tableId)
{
    setSelectedTableId(tableId.isEmpty() ? std::nullopt : std::optional<QString>(tableId));
}

void FloorPlanController::markMoved()
{
    // Tells saveLayout() that the layout changed after its snapshot was taken, so it must not
    // clear the unsaved mark.
    if (isSaving_)
        movedWhileSaving_ = true;
    setUnsavedChanges(true);
}

void FloorPlanController::moveTable(const QString &tableId, double dx, double dy)
{
    auto table = store_->tables()->find(tableId);
    // A NaN or infinite step would stay in the remainder and spoil later moves, and casting it to
    // an integer is undefined.
    if (!table || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    // Steps of 0.4 carry 0.4, then 0.8, then 1.2: the third moves the table by 1 and leaves 0.2.
    // trunc() rounds toward zero, so -1.3 moves by -1 and leaves -0.3.
    const QPointF carried = dragRemainders_.value(tableId) + QPointF(dx, dy);
    const double wholeX = std::trunc(carried.x());
    const double wholeY = std::trunc(carried.y());
    dragRemainders_.insert(tableId, QPointF(carried.x() - wholeX, carried.y() - wholeY));
    // A table without a position starts from the default, so a first whole step of 1 puts it at
    // 61.
    table->x = table->x.value_or(floorPlanDefaultPosition) + static_cast<qint64>(wholeX);
    table->y = table->y.value_or(floorPlanDefaultPosition) + static_cast<qint64>(wholeY);
    table->updatedAt = QDateTime::currentDateTime();
    store_->tables()->updateTable(*table);
    markMoved();
}

void FloorPlanController::endMove(const QString &tableId)
{
    dragRemainders_.remove(tableId);
}

QCoro::Task<> FloorPlanController::saveLayout()
{
    if (!hasUnsavedChanges_ || isSaving_)
        co_return;
    QPointer self(this);
    setSaving(true);
    // Cleared before the first await, so only moves made during this save count.
    movedWhileSaving_ = false;
    const auto floorId = selectedFloorId();
    if (!floorId) {
        setSaving(false);
        co_return;
    }
    int failures = 0;
    try {
        // The selected floor's tables are copied first, because drags and reloads can change the
        // store's list while the writes are awaited.
        QList<TablesModel> floorTables;
        for (const TablesModel &table : store_->tables()->tables())
            if (table.floorId == floorId)
                floorTables.append(table);
        // Tables are written one after another, and a refusal does not stop the rest. With one of
        // five refused, four are stored, a single toast appears and the unsaved mark stays, so
        // pressing Save again sends all five.
        for (const TablesModel &table : floorTables) {
            auto write = tablesServices_.updateTable(table);
            const std::optional<TableFieldErrors> refused = co_await write;
            if (!self)
                co_return;
            if (refused)
                ++failures;
        }
        if (failures > 0)
            Messenger::instance().toast(QStringLiteral("Some table positions could not be saved."), Messenger::Error);
        else if (!movedWhileSaving_)
            setUnsavedChanges(false);
    } catch (const std::exception &error) {
        // The unsaved mark is left set here too, so the layout can be saved again.
        qCWarning(lcFloorPlan).noquote() << QStringLiteral("Failed to save layout: ") + QString::fromUtf8(error.what());
    }
    // This point is also reached after an exception, when the controller may already be gone.
    if (self)
        setSaving(false);
}

QCoro::Task<> FloorPlanController::cancelChanges()
{
    if (!hasUnsavedChanges_ || isSaving_)
        co_return;
    QPointer self(this);
    // Moves are undone by loading the floor's tables again; no earlier positions are kept here.
    // The unsaved mark stays up until the load ends, so selectFloor() still refuses to switch
    // meanwhile.
    auto reload = fetchTables(selectedFloorId());
    co_await reload;
    if (!self)
        co_return;
    dragRemainders_.clear();
    setUnsavedChanges(false);
}

void FloorPlanController::resetAllTablePositions()
{
    const auto floorId = selectedFloorId();
    if (!floorId)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Works on a copy and hands it back in one setTables() call. Tables of other floors in the
    // list keep their places.
    QList<TablesModel> tables = store_->tables()->tables();
    for (TablesModel &table : tables) {
        if (table.floorId != floorId)
            continue;
        table.x = floorPlanDefaultPosition;
        table.y = floorPlanDefaultPosition;
        table.updatedAt = now;
    }
    // Old fractions would shift the next drag away from the exact default position.
    dragRemainders_.clear();
    store_->tables()->setTables(std::move(tables));
    // The reset is a local edit like a drag: it reaches the backend only through saveLayout().
    markMoved();
}

QCoro::Task<> FloorPlanController::deleteTable(TablesModel table)
{
    // The helper receives the delete and the reload to go with it. Tables are enough here;
    // deleteFloor() reloads floors instead, because the selected floor may be the one removed.
    return finishRestaurantDelete(tablesServices_.deleteTable(table.id), this,
                                  [this] { return fetchTables(selectedFloorId()); });
}

QCoro::Task<> FloorPlanController::deleteFloor(FloorsModel floor)
{
    return finishRestaurantDelete(floorServices_.deleteFloor(floor.id), this, [this] { return fetchFloors(); });
}

QCoro::Task<> FloorPlanController::editTable(TablesModel table)
{
    // The map form matters: CreateTableController::onInit() recognises a QVariantMap as a table to
    // edit, while a plain string would be taken as a floor id.
    return openEditorThenReload(options_, QStringLiteral("/create-table"), table.toVariantMap(), this,
                                [this] { fetchTables(selectedFloorId()); });
}

QCoro::Task<> FloorPlanController::editFloor(FloorsModel floor)
{
    return openEditorThenReload(options_, QStringLiteral("/create-floor"), floorArgument(floor), this,
                                [this] { fetchFloors(); });
}

QCoro::Task<> FloorPlanController::goToCreateTable()
{
    const auto floorId = selectedFloorId();
    // The floor id travels as a QString, which the table editor takes as its preselected floor.
    // With no floor selected the argument is an invalid QVariant and the form opens blank.
    const QVariant argument = floorId ? QVariant(*floorId) : QVariant();
    return openEditorThenReload(options_, QStringLiteral("/create-table"), argument, this, [this] { fetchFloors(); });
}

QCoro::Task<> FloorPlanController::goToCreateFloor()
{
    return openEditorThenReload(options_, QStringLiteral("/create-floor"), QVariant(), this, [this] { fetchFloors(); });
}

// The ById methods let QML act with an id alone. The model is looked up in what is loaded now, and
// an unknown id does nothing.
void FloorPlanController::editTableById(const QString &tableId)
{
    if (const auto table = store_->tables()->find(tableId))
        editTable(*table);
}

void FloorPlanController::deleteTableById(const QString &tableId)
{
    if (const auto table = store_->tables()->find(tableId))
        deleteTable(*table);
}

void FloorPlanController::editFloorById(const QString &floorId)
{
    if (const auto floor = floorById(floorId))
        editFloor(*floor);
}

void FloorPlanController::deleteFloorById(const QString &floorId)
{
    if (const auto floor = floorById(floorId))
        deleteFloor(*floor);
}

void FloorPlanController::setCanvasSize(double width, double height)
{
    canvasSize_ = QSizeF(width, height);
    // The fit depends on the canvas as well as the tables, so a resize must recompute it without
    // waiting for a model change.
    refit();
}

void FloorPlanController::refit()
{
    // This also runs for model changes during a drag. Moving a table that does not alter the fit
    // ends at the comparison below, without a signal.
    const FloorLayout fitted = _computeLayout(canvasSize_);
    if (fitted.scale == planLayout_.scale && fitted.offset == planLayout_.offset)
        return;
    planLayout_ = fitted;
    emit planLayoutChanged();
}

FloorLayout FloorPlanController::_computeLayout(QSizeF canvas) const
{
    // The fit covers the store's whole table list, with no filter by floor.
    return computeTablesLayout(canvas, store_->tables()->tables());
}

QVariantMap FloorPlanController::computeLayout(double width, double height) const
{
    return floorLayoutVariant(_computeLayout(QSizeF(width, height)));
}

void FloorPlanController::leave()
{
    if (hasLeft_)
        return;
    // Set before closing, so a second back action, even one arriving during closeRoute(), finds
    // the flag and does nothing.
    hasLeft_ = true;
    options_.closeRoute(true);
}

} // namespace orvek
