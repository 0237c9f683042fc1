#pragma once

#include "core/controller.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/services/floor_services.h"
#include "restaurant/controllers/restaurant_screen.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class RestaurantDataController;

// The floors list ("/floors", and the second tab of the tables screen): the
// shared store's floors, the floor editor for a new or a chosen floor, and the
// delete of a floor. A delete the backend refuses says why, and the list reloads.
class FloorsController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the floors, tables and floor plan bindings")
    Q_PROPERTY(orvek::FloorListModel *floors READ floors CONSTANT)
    Q_PROPERTY(bool isFloorLoading READ isFloorLoading NOTIFY isFloorLoadingChanged)
    Q_PROPERTY(orvek::RestaurantRights *rights READ rights CONSTANT)
public:
    explicit FloorsController(RestaurantScreenOptions options, QObject *parent = nullptr);

    void onInit() override;

    FloorListModel *floors() const;
    bool isFloorLoading() const;
    RestaurantRights *rights() { return &rights_; }

    QCoro::Task<> fetchFloors();
    QCoro::Task<> goToCreateFloor();
    QCoro::Task<> viewFloor(FloorsModel floor);
    QCoro::Task<> deleteFloor(FloorsModel floor);

    Q_INVOKABLE void refresh() { fetchFloors(); }
    Q_INVOKABLE void openCreate() { goToCreateFloor(); }
    Q_INVOKABLE void openFloor(int row);
    Q_INVOKABLE void removeFloor(int row);

signals:
    void isFloorLoadingChanged();

private:
    std::optional<FloorsModel> floorAt(int row) const;

    RestaurantScreenOptions options_;
    RestaurantDataController *store_;
    FloorServices floorServices_;
    RestaurantRights rights_;
};

} // namespace orvek
