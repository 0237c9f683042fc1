#pragma once

#include "core/controller.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/services/floor_services.h"
#include "restaurant/models/floor_layout.h"
#include "restaurant/controllers/restaurant_screen.h"
#include "restaurant/models/table_list_model.h"
#include "restaurant/services/tables_services.h"

#include <QCoroTask>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class FloorsController;
class RestaurantDataController;
class TablesController;

Q_MOC_INCLUDE("restaurant/screens/floors/controllers/floors_controller.h")
Q_MOC_INCLUDE("restaurant/screens/tables/controllers/tables_controller.h")

// The floor plan editor ("/floor-plan"): the shared store's floors as chips and
// the selected floor's tables on a canvas fitted to them. Tables are dragged to
// new places and written with one Save; floors and tables are created, edited
// and deleted from here. A switch turns the screen into the tables and floors lists.
//
// A drag's pointer moves rarely add up to whole plan units one by one: each
// table carries the fraction left over until its drag ends, so a slow drag at
// a high scale still moves the table.
class FloorPlanController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by FloorPlanBinding")
    Q_PROPERTY(orvek::FloorListModel *floors READ floors CONSTANT)
    Q_PROPERTY(orvek::TableListModel *tables READ tables CONSTANT)
    Q_PROPERTY(bool isFloorLoading READ isFloorLoading NOTIFY isFloorLoadingChanged)
    Q_PROPERTY(bool isTableLoading READ isTableLoading NOTIFY isTableLoadingChanged)
    Q_PROPERTY(QString selectedFloorId READ selectedFloorIdText NOTIFY selectedFloorIdChanged)
    Q_PROPERTY(QString selectedFloorName READ selectedFloorName NOTIFY selectedFloorIdChanged)
    Q_PROPERTY(QString selectedTableId READ selectedTableIdText NOTIFY selectedTableIdChanged)
    Q_PROPERTY(bool isFloorPlanView READ isFloorPlanView WRITE setFloorPlanView NOTIFY isFloorPlanViewChanged)
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    // The canvas's fit of the loaded tables, for the canvas size the view reports;
    // it changes only when the fit does, so a move inside the plan redraws one tile.
    Q_PROPERTY(double planScale READ planScale NOTIFY planLayoutChanged)
    Q_PROPERTY(double planOffsetX READ planOffsetX NOTIFY planLayoutChanged)
    Q_PROPERTY(double planOffsetY READ planOffsetY NOTIFY planLayoutChanged)
    Q_PROPERTY(orvek::RestaurantRights *rights READ rights CONSTANT)
    // The list mode's controller, found (so made) when the list is first shown.
    Q_PROPERTY(orvek::TablesController *tablesController READ tablesController NOTIFY isFloorPlanViewChanged)
public:
    explicit FloorPlanController(RestaurantScreenOptions options, TablesController *tablesController = nullptr,
                                 QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    FloorListModel *floors() const;
    TableListModel *tables() const;
    bool isFloorLoading() const;
    bool isTableLoading() const;
    std::optional<QString> selectedFloorId() const;
    QString selectedFloorIdText() const { return selectedFloorId().value_or(QString()); }
    std::optional<FloorsModel> selectedFloor() const;
    QString selectedFloorName() const;
    QString selectedTableIdText() const { return selectedTableId_.value_or(QString()); }
    bool isFloorPlanView() const { return isFloorPlanView_; }
    void setFloorPlanView(bool on);
    bool hasUnsavedChanges() const { return hasUnsavedChanges_; }
    bool isSaving() const { return isSaving_; }
    double planScale() const { return planLayout_.scale; }
    double planOffsetX() const { return planLayout_.offset.x(); }
    double planOffsetY() const { return planLayout_.offset.y(); }
    Q_INVOKABLE void setCanvasSize(double width, double height);
    RestaurantRights *rights() { return &rights_; }
    TablesController *tablesController() const;

    QCoro::Task<> fetchFloors();
    QCoro::Task<> fetchTables(std::optional<QString> floorId);
    // A tap on a chip. With unsaved moves on another floor's chip it asks
    // ("saveChangesAsked") and keeps the floor.
    Q_INVOKABLE void selectFloor(const QString &floorId);
    Q_INVOKABLE void selectTable(const QString &tableId);
    // One pointer move of a drag, in plan units.
    Q_INVOKABLE void moveTable(const QString &tableId, double dx, double dy);
    // The drag is over: its leftover fraction is dropped.
    Q_INVOKABLE void endMove(const QString &tableId);
    QCoro::Task<> saveLayout();
    QCoro::Task<> cancelChanges();
    Q_INVOKABLE void save() { saveLayout(); }
    Q_INVOKABLE void cancel() { cancelChanges(); }
    Q_INVOKABLE void resetAllTablePositions();

    QCoro::Task<> deleteTable(TablesModel table);
    QCoro::Task<> deleteFloor(FloorsModel floor);
    QCoro::Task<> editTable(TablesModel table);
    QCoro::Task<> editFloor(FloorsModel floor);
    QCoro::Task<> goToCreateTable();
    QCoro::Task<> goToCreateFloor();
    Q_INVOKABLE void editTableById(const QString &tableId);
    Q_INVOKABLE void deleteTableById(const QString &tableId);
    Q_INVOKABLE void editFloorById(const QString &floorId);
    Q_INVOKABLE void deleteFloorById(const QString &floorId);
    Q_INVOKABLE void openCreateTable() { goToCreateTable(); }
    Q_INVOKABLE void openCreateFloor() { goToCreateFloor(); }

    // The scale and offset that fit the floor's tables into a canvas of that size.
    Q_INVOKABLE QVariantMap computeLayout(double width, double height) const;
    FloorLayout _computeLayout(QSizeF canvas) const;

    // Leaving, by the back button or a back action: closes the route with true, once.
    Q_INVOKABLE void leave();

signals:
    void isFloorLoadingChanged();
    void isTableLoadingChanged();
    void selectedFloorIdChanged();
    void selectedTableIdChanged();
    void isFloorPlanViewChanged();
    void hasUnsavedChangesChanged();
    void isSavingChanged();
    void planLayoutChanged();
    // "Save changes?": the view asks, and answers with save() or cancel().
    void saveChangesAsked();

private:
    void setUnsavedChanges(bool on);
    void setSaving(bool on);
    void setSelectedTableId(std::optional<QString> id);
    void markMoved();
    void refit();
    std::optional<FloorsModel> floorById(const QString &floorId) const;

    RestaurantScreenOptions options_;
    RestaurantDataController *store_;
    TablesServices tablesServices_;
    FloorServices floorServices_;
    RestaurantRights rights_;
    mutable QPointer<TablesController> tablesController_;
    std::optional<QString> selectedTableId_;
    bool isFloorPlanView_ = true;
    bool hasUnsavedChanges_ = false;
    bool isSaving_ = false;
    bool movedWhileSaving_ = false;
    bool hasLeft_ = false;
    QSizeF canvasSize_;
    FloorLayout planLayout_;
    // Per table: the part of a plan unit its drag has moved but not yet placed.
    QHash<QString, QPointF> dragRemainders_;
};

} // namespace orvek
