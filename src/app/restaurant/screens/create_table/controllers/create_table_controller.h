#pragma once

#include "core/controller.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/services/floor_services.h"
#include "restaurant/controllers/restaurant_screen.h"
#include "restaurant/models/tables_model.h"
#include "restaurant/services/tables_services.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

// The table editor ("/create-table"): a new table (on the floor whose id the
// route's argument names, if any) or the table given as the argument; its name,
// code, floor and seats. It never writes a table's place, status or rotation.
// A refused save keeps the screen open with what was typed: a taken code under
// the code field, anything else (an expired sign-in too) as a toast.
class CreateTableController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateTableBinding")
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(QString seatCount READ seatCount WRITE setSeatCount NOTIFY seatCountChanged)
    Q_PROPERTY(QString selectedFloorId READ selectedFloorId NOTIFY selectedFloorIdChanged)
    // The chosen floor's name; empty while no loaded floor has that id ("Select Floor").
    Q_PROPERTY(QString selectedFloorName READ selectedFloorName NOTIFY selectedFloorIdChanged)
    Q_PROPERTY(orvek::FloorListModel *floors READ floors CONSTANT)
    Q_PROPERTY(orvek::FloorListModel *filteredFloors READ filteredFloors CONSTANT)
    // The fields' messages, as the last press of Create or Update left them.
    Q_PROPERTY(QString labelMessage READ labelMessage NOTIFY messagesChanged)
    Q_PROPERTY(QString codeMessage READ codeMessage NOTIFY messagesChanged)
    Q_PROPERTY(QString floorMessage READ floorMessage NOTIFY messagesChanged)
    Q_PROPERTY(QString seatMessage READ seatMessage NOTIFY messagesChanged)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
public:
    explicit CreateTableController(RestaurantScreenOptions options, QObject *parent = nullptr);

    void onInit() override;

    QString label() const { return label_; }
    void setLabel(const QString &text);
    QString code() const { return code_; }
    // Typing clears the stored answer about the code; the field's message stays
    // until the next press.
    void setCode(const QString &text);
    QString seatCount() const { return seatCount_; }
    void setSeatCount(const QString &text);
    QString selectedFloorId() const { return selectedFloorId_.value_or(QString()); }
    QString selectedFloorName() const;
    FloorListModel *floors() { return &floors_; }
    FloorListModel *filteredFloors() { return &filteredFloors_; }
    QString labelMessage() const { return labelMessage_; }
    QString codeMessage() const { return codeMessage_; }
    QString floorMessage() const { return floorMessage_; }
    QString seatMessage() const { return seatMessage_; }
    bool isEditing() const { return table_.has_value(); }
    bool isSaving() const { return isSaving_; }
    const std::optional<QString> &codeError() const { return codeError_; }

    QCoro::Task<> fetchFloors();
    // The floor sheet's search: names holding the text, any case.
    Q_INVOKABLE void filterFloors(const QString &query);
    Q_INVOKABLE void selectFloor(const QString &floorId);
    // Create or Update. Presses while a save runs are ignored.
    QCoro::Task<> submit();
    Q_INVOKABLE void save() { submit(); }
    Q_INVOKABLE void cancel();

    // The seat count's check: "" when it passes.
    static QString seatCountMessage(const QString &text);

signals:
    void labelChanged();
    void codeChanged();
    void seatCountChanged();
    void selectedFloorIdChanged();
    void messagesChanged();
    void isSavingChanged();

private:
    bool validate();
    void setSaving(bool on);

    RestaurantScreenOptions options_;
    TablesServices tablesServices_;
    FloorServices floorServices_;
    std::optional<TablesModel> table_;
    QString label_;
    QString code_;
    QString seatCount_;
    std::optional<QString> selectedFloorId_;
    FloorListModel floors_;
    FloorListModel filteredFloors_;
    std::optional<QString> codeError_;
    QString labelMessage_;
    QString codeMessage_;
    QString floorMessage_;
    QString seatMessage_;
    bool isActive_ = true;
    bool isSaving_ = false;
};

} // namespace orvek
