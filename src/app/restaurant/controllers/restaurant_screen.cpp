/*
 * Shared groundwork of the floors and tables screens: it fills in the options a screen leaves
 * empty, answers what the member may do, and runs the two flows that end in a reload, after an
 * editor and after a delete. Both flows hold the owner in a QPointer across the await, because the
 * screen may be gone by then.
 */
#include "restaurant/controllers/restaurant_screen.h"

#include "restaurant/controllers/restaurant_data_controller.h"
#include "core/controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/session/session.h"
#include "core/translations/app_translations.h"
#include "core/utils/variant_json.h"
#include "json/ordered_json.h"
#include "restaurant/models/floors_model.h"
#include "restaurant/services/restaurant_delete.h"

#include <QPointer>
#include <stdexcept>

namespace orvek {

RestaurantScreenOptions completedRestaurantScreenOptions(RestaurantScreenOptions options, Controller *owner)
{
    // Checked first because the fallback store below dereferences the client.
    if (!options.client)
        throw std::invalid_argument("A floors or tables screen is made without its backend client.");
    if (!options.store)
        options.store = ControllerRegistry::instance().find<RestaurantDataController>();
    if (!options.store)
        options.store = new RestaurantDataController(*options.client, owner);
    // The session is looked up at each call, so a later session is followed, and without one the
    // right is denied. The lambda keeps a plain pointer to the owner and must not be called after
    // it is gone.
    if (!options.allows)
        options.allows = [owner](const QString &code) { return owner->session() && owner->session()->isAllowed(code); };
    if (!options.routeArguments)
        options.routeArguments = [] { return Router::instance().arguments(); };
    if (!options.openRoute)
        options.openRoute = [](QString path, QVariant arguments) { return Router::instance().toNamed(path, arguments); };
    if (!options.closeRoute)
        options.closeRoute = [](QVariant result) { Router::instance().back(result); };
    return options;
}

RestaurantRights::RestaurantRights(std::function<bool(const QString &code)> allows, Controller *screen)
    : QObject(screen), allows_(std::move(allows)), screen_(screen)
{
    connect(screen, &Controller::sessionChanged, this, &RestaurantRights::followSession);
    // The screen may already have its session, so the watch is set up now and not only at the next
    // change.
    followSession();
}

QString RestaurantRights::refusal(const QString &code) const
{
    if (allows(code))
        return {};
    const Session *session = screen_->session();
    return session ? session->missingRight(code) : trKey("rights_still_loading");
}

void RestaurantRights::followSession()
{
    // Dropped first, so that the previous session's rights no longer emit changed. On the first
    // call the connection is still empty and this does nothing.
    disconnect(rightsWatch_);
    if (Session *session = screen_->session())
        rightsWatch_ = connect(session, &Session::rightsChanged, this, &RestaurantRights::changed);
    emit changed();
}

QVariant floorArgument(const FloorsModel &floor)
{
    return jsonToVariant(floor.toJson());
}

QCoro::Task<> openEditorThenReload(const RestaurantScreenOptions &options, QString path, QVariant argument,
                                   QObject *owner, std::function<void()> reload)
{
    QPointer<QObject> alive(owner);
    auto editor = options.openRoute(path, argument);
    const QVariant result = co_await editor;
    // An invalid QVariant converts to false, so an editor closed without a result causes no
    // reload.
    if (alive && result.toBool())
        reload();
}

QCoro::Task<> finishRestaurantDelete(QCoro::Task<RestaurantDeleteOutcome> remove, QObject *owner,
                                     std::function<QCoro::Task<>()> reload)
{
    QPointer<QObject> alive(owner);
    const RestaurantDeleteOutcome outcome = co_await remove;
    // Told before the owner is checked, so the refusal is shown even when the screen has been
    // left.
    if (!outcome.refusal.isEmpty())
        Messenger::instance().toast(outcome.refusal, Messenger::Error);
    if (!alive)
        co_return;
    auto reloading = reload();
    co_await reloading;
}

} // namespace orvek
