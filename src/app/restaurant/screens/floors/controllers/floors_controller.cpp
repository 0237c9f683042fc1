/*
 * Serves the floors list from the shared store, whose list and loading flag are read through and
 * not copied here. Row calls from the view are first resolved to a floor record; the editor and
 * the delete then go to shared helpers, each given fetchFloors as its reload callback.
 */
#include "restaurant/screens/floors/controllers/floors_controller.h"

#include "restaurant/controllers/restaurant_data_controller.h"
#include "platform/backend_client/backend_client.h"

#include <QPointer>

namespace orvek {

// The members after options_ are built from the completed options, so options_ has to stay
// declared first in the class.
FloorsController::FloorsController(RestaurantScreenOptions options, QObject *parent)
    : Controller(parent), options_(completedRestaurantScreenOptions(std::move(options), this)),
      store_(options_.store), floorServices_(*options_.client), rights_(options_.allows, this)
{
    connect(store_, &RestaurantDataController::isFloorLoadingChanged, this, &FloorsController::isFloorLoadingChanged);
}

void FloorsController::onInit()
{
    fetchFloors();
}

FloorListModel *FloorsController::floors() const
{
    return store_->floors();
}

bool FloorsController::isFloorLoading() const
{
    return store_->isFloorLoading();
}

QCoro::Task<> FloorsController::fetchFloors()
{
    auto load = store_->fetchFloors();
    co_await load;
}

QCoro::Task<> FloorsController::goToCreateFloor()
{
    return openEditorThenReload(options_, QStringLiteral("/create-floor"), QVariant(), this, [this] { fetchFloors(); });
}

QCoro::Task<> FloorsController::viewFloor(FloorsModel floor)
{
    return openEditorThenReload(options_, QStringLiteral("/create-floor"), floorArgument(floor), this,
                                [this] { fetchFloors(); });
}

QCoro::Task<> FloorsController::deleteFloor(FloorsModel floor)
{
    return finishRestaurantDelete(floorServices_.deleteFloor(floor.id), this, [this] { return fetchFloors(); });
}

std::optional<FloorsModel> FloorsController::floorAt(int row) const
{
    const auto &floors = store_->floors()->floors();
    // A row outside the list gives nullopt, and the callers then do nothing: with 3 floors, rows 0
    // to 2 resolve, while -1 and 3 do not.
    if (row < 0 || row >= floors.size())
        return std::nullopt;
    return floors.at(row);
}

void FloorsController::openFloor(int row)
{
    if (const auto floor = floorAt(row))
        viewFloor(*floor);
}

void FloorsController::removeFloor(int row)
{
    if (const auto floor = floorAt(row))
        deleteFloor(*floor);
}

} // namespace orvek
