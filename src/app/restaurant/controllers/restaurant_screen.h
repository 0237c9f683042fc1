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

// The signed-in member's rights over floors and tables, as the screens show
// their buttons by them. Follows the screen's session.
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
public:
    RestaurantRights(std::function<bool(const QString &code)> allows, Controller *screen);

    bool canCreateFloor() const { return allows(QStringLiteral("restaurant.floor.create")); }
    bool canEditFloor() const { return allows(QStringLiteral("restaurant.floor.edit")); }
    bool canDeleteFloor() const { return allows(QStringLiteral("restaurant.floor.delete")); }
    bool canCreateTable() const { return allows(QStringLiteral("restaurant.table.create")); }
    bool canEditTable() const { return allows(QStringLiteral("restaurant.table.edit")); }
    bool canDeleteTable() const { return allows(QStringLiteral("restaurant.table.delete")); }

signals:
    void changed();

private:
    bool allows(const QString &code) const { return allows_ && allows_(code); }

    std::function<bool(const QString &code)> allows_;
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
