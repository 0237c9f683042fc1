#pragma once

#include "core/controller.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/models/table_list_model.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

class BackendClient;

// The one in-memory copy of the store's floors and of one set of its tables,
// shared by the table board, the floors and tables lists and the floor plan.
// Registered permanently at start-up; it loads on its own only once, then each
// screen asks for the floors or a floor's tables and reads the lists.
//
// It holds one store's floors and tables: when another store is entered on the
// device (core/storages/store_records.h) it forgets them, and the selected floor,
// until a screen loads the new store's.
//
// Loads of one list may overlap (a floor tapped while the previous floor still
// loads): only the answer of the latest request is applied, and only it clears
// the loading flag, so a late answer never shows under the wrong floor.
class RestaurantDataController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered at start-up")
    Q_PROPERTY(orvek::TableListModel *tables READ tables CONSTANT)
    Q_PROPERTY(orvek::FloorListModel *floors READ floors CONSTANT)
    Q_PROPERTY(bool isFloorLoading READ isFloorLoading NOTIFY isFloorLoadingChanged)
    Q_PROPERTY(bool isTableLoading READ isTableLoading NOTIFY isTableLoadingChanged)
    Q_PROPERTY(QString selectedFloorId READ selectedFloorIdText WRITE setSelectedFloorIdText NOTIFY
                   selectedFloorIdChanged)
public:
    explicit RestaurantDataController(BackendClient &client, QObject *parent = nullptr);

    void onInit() override;

    TableListModel *tables() { return &tables_; }
    FloorListModel *floors() { return &floors_; }
    bool isFloorLoading() const { return isFloorLoading_; }
    bool isTableLoading() const { return isTableLoading_; }
    std::optional<QString> selectedFloorId() const { return selectedFloorId_; }
    void setSelectedFloorId(std::optional<QString> floorId);
    QString selectedFloorIdText() const { return selectedFloorId_.value_or(QString()); }
    void setSelectedFloorIdText(const QString &floorId);

    // The floors, then every table of the store.
    QCoro::Task<> refreshAll();
    QCoro::Task<> fetchFloors();
    // A silent load (`isNotLoading`) shows no placeholders.
    QCoro::Task<> fetchTables(std::optional<QString> floorId = std::nullopt, bool isNotLoading = false);
    // The same tables read again, silently (the floor the last load asked for,
    // or the whole store): what a screen that changed a table's row (the sales
    // screen's table transfer) calls, whichever screen shows the tables.
    QCoro::Task<> reloadTables();

signals:
    void isFloorLoadingChanged();
    void isTableLoadingChanged();
    void selectedFloorIdChanged();

private:
    void forgetStore();
    BackendClient &client() const;
    void setFloorLoading(bool on);
    void setTableLoading(bool on);

    BackendClient *client_;
    TableListModel tables_;
    FloorListModel floors_;
    bool isFloorLoading_ = false;
    bool isTableLoading_ = false;
    std::optional<QString> selectedFloorId_;
    std::optional<QString> tablesFloorId_; // the floor the last table load asked for
    quint64 floorRequest_ = 0;
    quint64 tableRequest_ = 0;
};

} // namespace orvek
