#pragma once

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orvek {

class BackendClient;
class Controller;
class RestaurantDataController;
struct FloorsModel;

// What the floors and tables screens (the lists, the floor plan, the editors)
// reach outside themselves; each but the client has the application's default when left empty.
struct RestaurantScreenOptions
{
    BackendClient *client = nullptr;              // whoever makes the screen hands it in
    RestaurantDataController *store = nullptr;    // default: the registered shared store
    std::function<bool(const QString &code)> allows; // default: the screen's session
    std::function<QVariant()> routeArguments;        // default: the router's
    std::function<QCoro::Task<QVariant>(QString path, QVariant arguments)> openRoute; // default: the router
    std::function<void(QVariant result)> closeRoute;                                   // default: the router
};

// The options with what they leave empty filled in for the screen `owner`. A screen
// built without a registered store (a test) gets one of its own, owned by `owner`.
RestaurantScreenOptions completedRestaurantScreenOptions(RestaurantScreenOptions options, Controller *owner);

// The signed-in member's rights over floors and tables, as the screens offer their
// buttons by them: a button the role does not allow stays, greyed, and its refusal
// (the missing right in words, "" where the role grants it) says why. Follows the
// screen's session, and the rights the owner changes while it lives.
class RestaurantRights : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the floors and tables controllers")
    Q_PROPERTY(bool canCreateFloor READ canCreateFloor NOTIFY changed)
    Q_PROPERTY(bool canEditFloor READ canEditFloor NOTIFY changed)
    Q_PROPERTY(bool canDeleteFloor READ canDeleteFloor NOTIFY changed)
    Q_PROPERTY(bool canCreateTable READ canCreateTable NOTIFY changed)
    Q_PROPERTY(bool canEditTable READ canEditTable NOTIFY changed)
    Q_PROPERTY(bool canDeleteTable READ canDeleteTable NOTIFY changed)
    Q_PROPERTY(QString createFloorRefusal READ createFloorRefusal NOTIFY changed)
    Q_PROPERTY(QString editFloorRefusal READ editFloorRefusal NOTIFY changed)
    Q_PROPERTY(QString deleteFloorRefusal READ deleteFloorRefusal NOTIFY changed)
    Q_PROPERTY(QString createTableRefusal READ createTableRefusal NOTIFY changed)
    Q_PROPERTY(QString editTableRefusal READ editTableRefusal NOTIFY changed)
    Q_PROPERTY(QString deleteTableRefusal READ deleteTableRefusal NOTIFY changed)
public:
    RestaurantRights(std::function<bool(const QString &code)> allows, Controller *screen);

    bool canCreateFloor() const { return allows(createFloorCode); }
    bool canEditFloor() const { return allows(editFloorCode); }
    bool canDeleteFloor() const { return allows(deleteFloorCode); }
    bool canCreateTable() const { return allows(createTableCode); }
    bool canEditTable() const { return allows(editTableCode); }
    bool canDeleteTable() const { return allows(deleteTableCode); }

    QString createFloorRefusal() const { return refusal(createFloorCode); }
    QString editFloorRefusal() const { return refusal(editFloorCode); }
    QString deleteFloorRefusal() const { return refusal(deleteFloorCode); }
    QString createTableRefusal() const { return refusal(createTableCode); }
    QString editTableRefusal() const { return refusal(editTableCode); }
    QString deleteTableRefusal() const { return refusal(deleteTableCode); }

signals:
    void changed();

private:
    static constexpr QLatin1String createFloorCode{"restaurant.floor.create"};
    static constexpr QLatin1String editFloorCode{"restaurant.floor.edit"};
    static constexpr QLatin1String deleteFloorCode{"restaurant.floor.delete"};
    static constexpr QLatin1String createTableCode{"restaurant.table.create"};
    static constexpr QLatin1String editTableCode{"restaurant.table.edit"};
    static constexpr QLatin1String deleteTableCode{"restaurant.table.delete"};

    bool allows(const QString &code) const { return allows_ && allows_(code); }
    QString refusal(const QString &code) const;
    void followSession();

    std::function<bool(const QString &code)> allows_;
    Controller *screen_;
    QMetaObject::Connection rightsWatch_;
};

// The record as a route argument. A floor travels as its JSON object.
QVariant floorArgument(const FloorsModel &floor);

// Opens an editor's route; once it answers true, and while `owner` lives, runs `reload`.
QCoro::Task<> openEditorThenReload(const RestaurantScreenOptions &options, QString path, QVariant argument,
                                   QObject *owner, std::function<void()> reload);

struct RestaurantDeleteOutcome;
// Awaits a delete; a refusal the person can act on is told as a toast; then, while
// `owner` lives, awaits `reload` whatever the delete answered.
QCoro::Task<> finishRestaurantDelete(QCoro::Task<RestaurantDeleteOutcome> remove, QObject *owner,
                                     std::function<QCoro::Task<>()> reload);

} // namespace orvek
