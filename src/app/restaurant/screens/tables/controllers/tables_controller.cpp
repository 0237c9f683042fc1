/*
 * Presents the shared restaurant store's tables filtered by its selected floor, and passes edits
 * and deletes on to the backend. The loaded rows and the selected floor live in the store; this
 * controller owns only the filtered copy, rebuilt when the store's table model or selection
 * signals a change. A fetch therefore needs no step here to show its result. Floors are loaded
 * before tables, because the table request takes the selected floor.
 */
#include "restaurant/screens/tables/controllers/tables_controller.h"

#include "restaurant/controllers/restaurant_data_controller.h"
#include "restaurant/screens/floors/controllers/floors_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

// Initialisation follows the declaration order in the class: options_ must be completed first, as
// the store, client and rights check are all taken from it.
TablesController::TablesController(RestaurantScreenOptions options, FloorsController *floorsController, QObject *parent)
    : Controller(parent), options_(completedRestaurantScreenOptions(std::move(options), this)), store_(options_.store),
      tablesServices_(*options_.client), rights_(options_.allows, this), floorsController_(floorsController),
      shown_(this)
{
    RestaurantDataController &store = *store_;
    TableListModel *loaded = store.tables();
    connect(&store, &RestaurantDataController::isTableLoadingChanged, this, &TablesController::isTableLoadingChanged);
    // The list is refiltered before the signal is passed on, so whoever reacts to the new floor id
    // already finds that floor's tables.
    connect(&store, &RestaurantDataController::selectedFloorIdChanged, this, [this] {
        showSelectedFloor();
        emit selectedFloorIdChanged();
    });
    connect(loaded, &QAbstractItemModel::modelReset, this, &TablesController::showSelectedFloor);
    connect(loaded, &QAbstractItemModel::dataChanged, this, &TablesController::showSelectedFloor);
    connect(loaded, &TableListModel::countChanged, this, &TablesController::loadedTableCountChanged);
    // The store may already hold tables from another screen, and no signal would come for those.
    showSelectedFloor();
}

void TablesController::onInit()
{
    selectFirstFloorWhenNone();
    fetchData();
}

FloorListModel *TablesController::floors() const
{
    return store_->floors();
}

// Counts the store's tables before the floor filter, so it can exceed the rows shown: with two
// tables on floor A and one on B, selecting A lists two while this answers 3.
int TablesController::loadedTableCount() const
{
    return store_->tables()->rowCount();
}

bool TablesController::isTableLoading() const
{
    return store_->isTableLoading();
}

QString TablesController::selectedFloorId() const
{
    return store_->selectedFloorIdText();
}

// Defined here, where the floors controller is a complete type: QPointer's
// conversion needs it, and the header only declares it.
FloorsController *TablesController::floorsController() const
{
    return floorsController_;
}

// An existing selection is kept. It runs both before and after the floors are fetched: the first
// call uses floors the store already has, the second covers a store that began empty.
void TablesController::selectFirstFloorWhenNone()
{
    const auto &floors = store_->floors()->floors();
    if (!store_->selectedFloorId() && !floors.isEmpty())
        store_->setSelectedFloorId(floors.first().id);
}

// Tables without a floor appear only when no floor is selected, since they match no chosen id.
void TablesController::showSelectedFloor()
{
    const std::optional<QString> floorId = store_->selectedFloorId();
    QList<TablesModel> listed;
    for (const TablesModel &table : store_->tables()->tables())
        if (!floorId || table.floorId == floorId)
            listed.append(table);
    shown_.setTables(std::move(listed));
}

QCoro::Task<> TablesController::fetchData()
{
    QPointer self(this);
    auto floors = store_->fetchFloors();
    co_await floors;
    // The controller may have been closed during the fetch, and store_ is reached through it.
    if (!self)
        co_return;
    selectFirstFloorWhenNone();
    auto tables = fetchTables();
    co_await tables;
}

QCoro::Task<> TablesController::fetchTables()
{
    auto load = store_->fetchTables(store_->selectedFloorId());
    co_await load;
}

QCoro::Task<> TablesController::goToCreateTable()
{
    return openEditorThenReload(options_, QStringLiteral("/create-table"), QVariant(), this, [this] { fetchTables(); });
}

QCoro::Task<> TablesController::viewTable(TablesModel table)
{
    return openEditorThenReload(options_, QStringLiteral("/create-table"), table.toVariantMap(), this,
                                [this] { fetchTables(); });
}

QCoro::Task<> TablesController::deleteTable(TablesModel table)
{
    return finishRestaurantDelete(tablesServices_.deleteTable(table.id), this, [this] { return fetchTables(); });
}

QString TablesController::floorNameById(const QString &floorId) const
{
    const QString unknown = QStringLiteral("Unknown floor");
    if (floorId.isEmpty())
        return unknown;
    for (const FloorsModel &floor : store_->floors()->floors())
        if (floor.id == floorId)
            return floor.name && !floor.name->isEmpty() ? *floor.name : unknown;
    return unknown;
}

// An empty id clears the selection, which lists all loaded tables. The selection must be set
// before fetchTables, which reads it back from the store to build its request.
void TablesController::setFloor(const QString &floorId)
{
    store_->setSelectedFloorId(floorId.isEmpty() ? std::nullopt : std::optional<QString>(floorId));
    fetchTables();
}

// The row counts in the filtered list the view shows, not in the store's. A copy is answered, so
// the table stays valid when a reload replaces the list while the editor is open or the delete
// runs.
std::optional<TablesModel> TablesController::tableAt(int row) const
{
    const auto &tables = shown_.tables();
    if (row < 0 || row >= tables.size())
        return std::nullopt;
    return tables.at(row);
}

void TablesController::openTable(int row)
{
    if (const auto table = tableAt(row))
        viewTable(*table);
}

void TablesController::removeTable(int row)
{
    if (const auto table = tableAt(row))
        deleteTable(*table);
}

void TablesController::leave()
{
    options_.closeRoute(true);
}

} // namespace orvek
