#pragma once

#include "core/controller.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/models/table_list_model.h"
#include "restaurant/models/floor_layout.h"
#include "restaurant/models/table_status.h"
#include "restaurant/models/tables_model.h"

#include <QCoroTask>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace orvek {

class BackendClient;
class RestaurantDataController;
class SoundPlayer;

// The live table board: the store's floors as chips, the chosen floor's tables
// as tiles. A tap opens a table for the signed-in member (its lock, then the
// sales screen); a long press changes an idle table's status by hand. Opened
// from a table transfer ("isTransferMode"), a tap picks the target instead and
// closes the board with it.
//
// Two terminals may open one table at once: the lock is claimed by a write that
// names the owner it expects, so one wins and the other is told who did.
class RestaurantController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the home and restaurant bindings")
    Q_PROPERTY(orvek::TableListModel *tables READ tables CONSTANT)
    Q_PROPERTY(orvek::FloorListModel *floors READ floors CONSTANT)
    Q_PROPERTY(bool isTableLoading READ isTableLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool isFloorLoading READ isFloorLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString selectedFloorId READ selectedFloorIdText NOTIFY selectedFloorChanged)
    Q_PROPERTY(QString selectedFloorName READ selectedFloorNameText NOTIFY selectedFloorChanged)
    Q_PROPERTY(QString selectedTableId READ selectedTableIdText NOTIFY selectedTableIdChanged)
    Q_PROPERTY(QString currentMemberId READ currentMemberIdText NOTIFY currentMemberIdChanged)
    // This terminal's id: a table its member holds on another terminal shows as held.
    Q_PROPERTY(QString currentTerminalId READ currentTerminalId NOTIFY currentMemberIdChanged)
    Q_PROPERTY(bool isOpeningTable READ isOpeningTable NOTIFY isOpeningTableChanged)
public:
    // What the board reaches outside itself; each but the client has the application's default.
    struct Options
    {
        BackendClient *client = nullptr;        // whoever makes the board hands it in
        RestaurantDataController *store = nullptr; // default: the registered one
        std::unique_ptr<SoundPlayer> player;    // default: Qt Multimedia
        std::function<bool(const QString &code)> allows; // default: the screen's session
        std::function<QVariant()> routeArguments;        // default: the router's
        std::function<QCoro::Task<QVariant>(QString path, QVariant arguments)> openRoute; // default: the router
        std::function<void(QVariant result)> closeRoute;                                   // default: the router
    };

    explicit RestaurantController(BackendClient &client, QObject *parent = nullptr);
    explicit RestaurantController(Options options, QObject *parent = nullptr);
    ~RestaurantController() override;

    void onInit() override;
    void onClose() override;

    TableListModel *tables() const;
    FloorListModel *floors() const;
    bool isTableLoading() const;
    bool isFloorLoading() const;
    std::optional<QString> selectedFloorId() const { return selectedFloorId_; }
    QString selectedFloorIdText() const { return selectedFloorId_.value_or(QString()); }
    QString selectedFloorNameText() const { return selectedFloorName_.value_or(QString()); }
    QString selectedTableIdText() const { return selectedTableId_.value_or(QString()); }
    QString currentMemberIdText() const { return currentMemberId_.value_or(QString()); }
    QString currentTerminalId() const { return currentTerminalId_; }
    bool isOpeningTable() const { return isOpeningTable_; }

    // Loads the floors; picks the first while none is chosen, then loads its tables.
    Q_INVOKABLE void fetchFloors();
    QCoro::Task<> loadFloors();
    // Reloads a floor's tables into the shared store (silently: no placeholders).
    QCoro::Task<> fetchTables(std::optional<QString> floorId, bool isNotLoading = false);
    Q_INVOKABLE void reloadTablesSilently();
    // The board's refresh, to follow what other terminals change: a silent
    // reload of the chosen floor, when one is chosen.
    Q_INVOKABLE void followOtherTerminals();
    Q_INVOKABLE void selectFloor(const QString &floorId);
    // A tap on a tile: opens the table, or picks it in a transfer. Taps while a
    // table is being opened are ignored.
    Q_INVOKABLE void selectTable(const QString &tableId, const QString &floorName);
    QCoro::Task<> openTable(QString tableId, QString floorName);

    // Writes the record's status (and the member's lock, or none when released).
    QCoro::Task<std::optional<bool>> changeTableStatus(TablesModel table, bool release);
    // A manual change; true once written. A target the table may not take, a
    // refusal or a failure leave the record as it was.
    QCoro::Task<std::optional<bool>> setTableStatus(TablesModel table, TableStatus status);
    QList<TableStatus> allowedStatusTargetsFor(const TablesModel &table) const;
    static std::optional<TableStatus> _parseTableStatus(const std::optional<QString> &text);

    // For the status sheet: the status names a person may choose for the table.
    Q_INVOKABLE QStringList statusTargetsFor(const QString &tableId) const;
    // A row of the status sheet tapped.
    Q_INVOKABLE void chooseStatus(const QString &tableId, const QString &statusName);
    QCoro::Task<> applyChosenStatus(QString tableId, QString statusName);

    // The scale and offset that fit the loaded tables into a canvas of that size.
    Q_INVOKABLE QVariantMap computeLayout(double width, double height) const;
    FloorLayout _computeLayout(QSizeF canvas) const;

    Q_INVOKABLE void playSound();
    void clearStoredOrderNumber(const std::optional<QString> &tableId);

signals:
    void loadingChanged();
    void selectedFloorChanged();
    void selectedTableIdChanged();
    void currentMemberIdChanged();
    void isOpeningTableChanged();

private:
    RestaurantDataController &store() const;
    BackendClient &client() const;
    bool allows(const QString &code) const;
    // The holder's display name, or "another staff member".
    QCoro::Task<QString> holderName(QString memberId);
    void setSelectedTableId(std::optional<QString> id);
    void setOpeningTable(bool on);
    void refuseTable(const QString &holderName);
    void restoreRecord(const TablesModel &record);
    QCoro::Task<> afterSalesScreen(TablesModel table, QVariant result);

    Options options_;
    std::unique_ptr<SoundPlayer> player_;
    RestaurantDataController *store_ = nullptr;
    std::optional<QString> selectedFloorId_;
    std::optional<QString> selectedFloorName_;
    std::optional<QString> selectedTableId_;
    std::optional<QString> currentMemberId_;
    QString currentTerminalId_;
    bool isOpeningTable_ = false;
};

} // namespace orvek
