/*
 * Keeps the store's floors and tables in two list models and loads them through the services. A
 * load takes a number from its list's counter before it awaits, and applies its answer only if
 * that number is still the newest. Forgetting the store raises both counters too, which turns away
 * loads still under way. The selected floor is kept apart from the floor of the last table load,
 * and reloadTables follows the latter.
 */
#include "restaurant/controllers/restaurant_data_controller.h"

#include "core/storages/store_records.h"
#include "restaurant/services/floor_services.h"
#include "restaurant/services/tables_services.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcRestaurantData, "orvek.restaurant.data")

namespace orvek {

RestaurantDataController::RestaurantDataController(BackendClient &client, QObject *parent)
    : Controller(parent), client_(&client)
{
    connect(&StoreRecords::instance(), &StoreRecords::storeChanged, this, &RestaurantDataController::forgetStore);
}

void RestaurantDataController::forgetStore()
{
    // Answers still on their way are the last store's: none of them is applied.
    ++floorRequest_;
    ++tableRequest_;
    floors_.setFloors({});
    tables_.setTables({});
    setSelectedFloorId(std::nullopt);
    // A silent reload would otherwise ask for a floor of the last store.
    tablesFloorId_.reset();
    // The outdated loads return before they clear their flags, so both flags are cleared here.
    setFloorLoading(false);
    setTableLoading(false);
}

BackendClient &RestaurantDataController::client() const
{
    return *client_;
}

void RestaurantDataController::onInit()
{
    Controller::onInit();
    refreshAll();
}

void RestaurantDataController::setSelectedFloorId(std::optional<QString> floorId)
{
    if (floorId == selectedFloorId_)
        return;
    selectedFloorId_ = std::move(floorId);
    emit selectedFloorIdChanged();
}

void RestaurantDataController::setSelectedFloorIdText(const QString &floorId)
{
    // The text property cannot be absent, so empty text stands for no selection.
    setSelectedFloorId(floorId.isEmpty() ? std::nullopt : std::optional<QString>(floorId));
}

void RestaurantDataController::setFloorLoading(bool on)
{
    if (on == isFloorLoading_)
        return;
    isFloorLoading_ = on;
    emit isFloorLoadingChanged();
}

void RestaurantDataController::setTableLoading(bool on)
{
    if (on == isTableLoading_)
        return;
    isTableLoading_ = on;
    emit isTableLoadingChanged();
}

QCoro::Task<> RestaurantDataController::refreshAll()
{
    QPointer self(this);
    auto floors = fetchFloors();
    co_await floors;
    if (!self)
        co_return;
    // fetchFloors catches standard exceptions itself, so the tables are asked for even when the
    // floors could not be read.
    auto tables = fetchTables(std::nullopt, false);
    co_await tables;
}

QCoro::Task<> RestaurantDataController::fetchFloors()
{
    QPointer self(this);
    const quint64 request = ++floorRequest_;
    setFloorLoading(true);
    std::optional<QList<FloorsModel>> answer;
    try {
        FloorServices service(client());
        auto read = service.getFloors();
        answer = co_await read;
    } catch (const std::exception &error) {
        qCWarning(lcRestaurantData).noquote() << "fetchFloors:" << error.what();
    }
    // Say two loads took 4 and 5: when 4 answers last it no longer equals the counter, so it
    // leaves list and flag alone.
    if (!self || request != floorRequest_)
        co_return;
    // A failed load empties the list; the earlier floors are not kept.
    floors_.setFloors(answer.value_or(QList<FloorsModel>()));
    setFloorLoading(false);
}

QCoro::Task<> RestaurantDataController::fetchTables(std::optional<QString> floorId, bool isNotLoading)
{
    QPointer self(this);
    const quint64 request = ++tableRequest_;
    tablesFloorId_ = floorId;
    // A silent load switches the flag off, not merely leaves it: if it overtakes a visible load,
    // that one will no longer clear it.
    setTableLoading(!isNotLoading);
    std::optional<QList<TablesModel>> answer;
    try {
        TablesServices service(client());
        auto read = service.getTables(floorId);
        answer = co_await read;
    } catch (const std::exception &error) {
        qCWarning(lcRestaurantData).noquote() << "fetchTables:" << error.what();
    }
    if (!self || request != tableRequest_)
        co_return;
    tables_.setTables(answer.value_or(QList<TablesModel>()));
    setTableLoading(false);
}

QCoro::Task<> RestaurantDataController::reloadTables()
{
    return fetchTables(tablesFloorId_, true);
}

} // namespace orvek
