#pragma once

#include "core/controller.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/controllers/restaurant_screen.h"
#include "restaurant/models/table_list_model.h"
#include "restaurant/services/tables_services.h"

#include <QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class FloorsController;
class RestaurantDataController;

Q_MOC_INCLUDE("restaurant/screens/floors/controllers/floors_controller.h")

// The Tables tab of "/tables" (and of the floor plan's list mode): the shared
// store's tables of the chosen floor, the floor filter (the store's selected
// floor, shared with the floor plan), the table editor and the delete of a table.
class TablesController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the tables and floor plan bindings")
    Q_PROPERTY(orvek::FloorListModel *floors READ floors CONSTANT)
    // The listed tables: the selected floor's, or all the store's tables when no floor is chosen.
    Q_PROPERTY(orvek::TableListModel *tables READ tables CONSTANT)
    Q_PROPERTY(int loadedTableCount READ loadedTableCount NOTIFY loadedTableCountChanged)
    Q_PROPERTY(bool isTableLoading READ isTableLoading NOTIFY isTableLoadingChanged)
    Q_PROPERTY(QString selectedFloorId READ selectedFloorId NOTIFY selectedFloorIdChanged)
    Q_PROPERTY(orvek::RestaurantRights *rights READ rights CONSTANT)
    Q_PROPERTY(orvek::FloorsController *floorsController READ floorsController CONSTANT)
public:
    explicit TablesController(RestaurantScreenOptions options, FloorsController *floorsController = nullptr,
                              QObject *parent = nullptr);

    void onInit() override;

    FloorListModel *floors() const;
    TableListModel *tables() { return &shown_; }
    int loadedTableCount() const;
    bool isTableLoading() const;
    QString selectedFloorId() const;
    RestaurantRights *rights() { return &rights_; }
    FloorsController *floorsController() const;

    QCoro::Task<> fetchData();
    QCoro::Task<> fetchTables();
    QCoro::Task<> goToCreateTable();
    QCoro::Task<> viewTable(TablesModel table);
    QCoro::Task<> deleteTable(TablesModel table);

    // "Unknown floor" for no id, an id of no loaded floor, or a floor without a name.
    Q_INVOKABLE QString floorNameById(const QString &floorId) const;
    Q_INVOKABLE void setFloor(const QString &floorId);
    Q_INVOKABLE void refresh() { fetchTables(); }
    Q_INVOKABLE void openCreate() { goToCreateTable(); }
    Q_INVOKABLE void openTable(int row);
    Q_INVOKABLE void removeTable(int row);
    // The back action of "/tables": closes it with true, so the menu reloads.
    Q_INVOKABLE void leave();

signals:
    void loadedTableCountChanged();
    void isTableLoadingChanged();
    void selectedFloorIdChanged();

private:
    void selectFirstFloorWhenNone();
    void showSelectedFloor();
    std::optional<TablesModel> tableAt(int row) const;

    RestaurantScreenOptions options_;
    RestaurantDataController *store_;
    TablesServices tablesServices_;
    RestaurantRights rights_;
    QPointer<FloorsController> floorsController_;
    TableListModel shown_;
};

} // namespace orvek
