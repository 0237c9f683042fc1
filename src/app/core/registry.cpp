/*
 * Keeps at most one live controller per key and runs its life from onInit() to onClose() and
 * deletion. A controller arrives ready-made through putController() or is built from a stored
 * factory when findController() first needs it. Registrations are stamped with activeRoute_, so
 * the route must be set before its binding runs; releaseRoute() later closes what bears that
 * stamp.
 */
#include "core/registry.h"

#include <QQmlEngine>
#include <QTimer>

namespace orvek {

ControllerRegistry &ControllerRegistry::instance()
{
    static ControllerRegistry registry;
    return registry;
}

ControllerRegistry *ControllerRegistry::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

Controller *ControllerRegistry::start(Entry &entry, Controller *controller)
{
    // Stored before onInit(), so a lookup of the same key from there finds this controller. The
    // entry is not used after that call, since new registrations can rehash the table and
    // invalidate the reference.
    entry.instance = controller;
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    controller->onInit();
    QPointer<Controller> guard(controller);
    // onReady() waits for the event loop, after the code that registered or looked up the
    // controller has gone on.
    QTimer::singleShot(0, controller, [guard] {
        if (guard)
            guard->onReady();
    });
    return controller;
}

Controller *ControllerRegistry::putController(const QString &key, Controller *controller, bool permanent)
{
    auto it = entries_.find(key);
    if (it != entries_.end() && it->instance) {
        delete controller; // keep-first: the newcomer never starts
        return it->instance;
    }
    // May reuse an entry that holds only a factory; the factory stays, and a permanent entry
    // remains permanent. Callers must go on with the returned pointer, as the one passed in may
    // have been deleted.
    Entry &entry = entries_[key];
    entry.permanent = entry.permanent || permanent;
    entry.routeId = activeRoute_;
    return start(entry, controller);
}

void ControllerRegistry::lazyPutController(const QString &key, std::function<Controller *()> factory,
                                           bool rebuild)
{
    auto it = entries_.find(key);
    if (it != entries_.end() && (it->instance || it->factory)) {
        if (!it->instance) {
            it->routeId = activeRoute_; // a kept factory now belongs to the route that asked again
            it->released = false;
        }
        return;
    }
    Entry &entry = entries_[key];
    entry.factory = std::move(factory);
    entry.rebuildAfterRelease = rebuild;
    entry.routeId = activeRoute_;
}

QObject *ControllerRegistry::find(const QString &typeName)
{
    if (entries_.contains(typeName))
        return findController(typeName);
    return findController(QStringLiteral("orvek::") + typeName);
}

Controller *ControllerRegistry::findController(const QString &key)
{
    auto it = entries_.find(key);
    if (it == entries_.end())
        return nullptr;
    if (it->instance)
        return it->instance;
    if (!it->factory)
        return nullptr;
    // Registered by route 3, released, then looked up under route 5, the new instance belongs to 5
    // and closes with it. A factory that was never released keeps its route.
    if (std::exchange(it->released, false))
        it->routeId = activeRoute_;
    return start(*it, it->factory());
}

void ControllerRegistry::dispose(Controller *controller)
{
    if (!controller)
        return;
    controller->onClose();
    delete controller;
}

bool ControllerRegistry::removeController(const QString &key)
{
    auto it = entries_.find(key);
    if (it == entries_.end())
        return false;
    QPointer<Controller> instance = it->instance;
    // Erased before disposal, so a lookup from onClose() no longer finds the closing controller.
    entries_.erase(it);
    dispose(instance);
    return true;
}

void ControllerRegistry::releaseRoute(int routeId)
{
    // Disposal waits until the loop is done, because onClose() may change entries_ and invalidate
    // the iterator. The hash has no order, so controllers of one route cannot count on which
    // closes first.
    QList<QPointer<Controller>> released;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->permanent || it->routeId != routeId) {
            ++it;
            continue;
        }
        released.append(it->instance);
        if (it->rebuildAfterRelease) {
            it->instance = nullptr;
            it->released = true;
            ++it;
        } else {
            it = entries_.erase(it);
        }
    }
    for (const auto &controller : released)
        dispose(controller);
}

void ControllerRegistry::handOut(Session *session)
{
    // Stored before the signal, so a slot that calls session() already gets the new one.
    session_ = session;
    emit sessionHandedOut(session);
}

void ControllerRegistry::clear()
{
    // The table is emptied first, so lookups during disposal meet no old entry.
    const auto entries = std::exchange(entries_, {});
    for (const auto &entry : entries)
        dispose(entry.instance);
    activeRoute_ = 0;
}

} // namespace orvek
