#include "core/router.h"

#include "core/registry.h"
#include "platform/async/next_emission.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcRouter, "orvek.router")

namespace orvek {

QString moduleFileUrl(const QString &fileInModule)
{
    return QStringLiteral("qrc:/qt/qml/Orvek/") + fileInModule;
}

Router &Router::instance()
{
    static Router router;
    return router;
}

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void Router::setRoutes(QList<RouteEntry> routes)
{
    routes_ = std::move(routes);
}

const RouteEntry *Router::findRoute(const QString &path) const
{
    for (const auto &route : routes_) {
        if (route.path == path)
            return &route;
    }
    return nullptr;
}

QCoro::Task<QVariant> Router::awaitHandle(QPointer<RouteHandle> handle)
{
    if (!handle)
        co_return QVariant();
    handle->awaited = true;
    auto finished = nextEmission(handle.data(), &RouteHandle::finished);
    ++instance().suspendedAwaiters_;
    // A handle gone without an answer gives none.
    QVariant result = co_await finished;
    --instance().suspendedAwaiters_;
    if (handle)
        handle->deleteLater();
    co_return result;
}

QCoro::Task<QVariant> Router::toNamed(const QString &path, const QVariant &arguments)
{
    return awaitHandle(enter(path, arguments, Push));
}

QCoro::Task<QVariant> Router::off(const QString &path, const QVariant &arguments)
{
    return awaitHandle(enter(path, arguments, Replace));
}

void Router::offAll(const QString &path, const QVariant &arguments)
{
    enter(path, arguments, ReplaceAll);
}

void Router::push(const QString &path, const QVariant &arguments)
{
    enter(path, arguments, Push);
}

void Router::replace(const QString &path, const QVariant &arguments)
{
    enter(path, arguments, Replace);
}

void Router::replaceAll(const QString &path, const QVariant &arguments)
{
    enter(path, arguments, ReplaceAll);
}

RouteHandle *Router::enter(const QString &path, const QVariant &arguments, Operation operation)
{
    const RouteEntry *route = findRoute(path);
    if (!route) {
        qCWarning(lcRouter) << "Unknown route" << path << "- staying on" << currentPath();
        emit unknownRoute(path);
        return nullptr;
    }
    return enterRoute(*route, arguments, operation);
}

void Router::pushPage(const QString &view, const QVariantMap &properties)
{
    enterRoute(RouteEntry{view, nullptr, view, properties, RouteTransition::Default}, QVariant(), Push);
}

RouteHandle *Router::enterRoute(const RouteEntry &route, const QVariant &arguments, Operation operation)
{
    const QString &path = route.path;
    QList<StackEntry> leaving;
    if (operation == Replace && !stack_.isEmpty())
        leaving.append(stack_.takeLast());
    else if (operation == ReplaceAll)
        leaving = std::exchange(stack_, {});

    StackEntry entry{nextId_++, path, arguments, new RouteHandle(this)};
    stack_.append(entry);

    auto &registry = ControllerRegistry::instance();
    registry.setActiveRoute(entry.id);
    QObject *controller = route.binding ? route.binding() : nullptr;

    QVariantMap properties = route.viewProperties;
    if (controller)
        properties.insert(QStringLiteral("controller"), QVariant::fromValue(controller));
    emit navigate(operation, moduleFileUrl(route.view), properties, route.transition == RouteTransition::Fade);

    // Outgoing routes go after the new view exists, so nothing it shares with them
    // is released while it is being built.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        leave(*it, QVariant());
    emit currentPathChanged();
    return entry.handle;
}

void Router::leave(StackEntry entry, const QVariant &result)
{
    ControllerRegistry::instance().releaseRoute(entry.id);
    // The awaiting caller resumes on the next turn of the event loop, never inside
    // the navigation that removed its route.
    QPointer<RouteHandle> handle = entry.handle;
    if (handle) {
        QMetaObject::invokeMethod(
            handle,
            [handle, result] {
                emit handle->finished(result);
                // Deleted now, the handle would take the awaiter's queued resumption with it.
                if (!handle->awaited)
                    handle->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

void Router::back(const QVariant &result)
{
    if (stack_.size() <= 1) {
        qCDebug(lcRouter) << "back() on the last route ignored";
        return;
    }
    StackEntry entry = stack_.takeLast();
    ControllerRegistry::instance().setActiveRoute(stack_.last().id);
    emit navigate(Pop, QString(), {}, false);
    emit currentPathChanged();
    leave(entry, result);
}

QVariant Router::arguments() const
{
    return stack_.isEmpty() ? QVariant() : stack_.last().arguments;
}

QString Router::currentPath() const
{
    return stack_.isEmpty() ? QString() : stack_.last().path;
}

QStringList Router::paths() const
{
    QStringList result;
    for (const auto &entry : stack_)
        result.append(entry.path);
    return result;
}

void Router::reset()
{
    const auto leaving = std::exchange(stack_, {});
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        leave(*it, QVariant());
    ControllerRegistry::instance().setActiveRoute(0);
    emit currentPathChanged();
}

void Router::closeAll()
{
    reset();
    // Results reach their callers through posted events; after the event loop has
    // ended nothing would deliver them, and each waiting coroutine would stay
    // suspended, its frame never freed. One round delivers the result, the next
    // resumes the caller; the bound only guards against a caller that keeps posting.
    for (int round = 0; suspendedAwaiters_ > 0 && round < 8; ++round)
        QCoreApplication::sendPostedEvents();
}

} // namespace orvek
