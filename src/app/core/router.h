#pragma once

#include "core/route.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

namespace orvek {

// Completes when its route leaves the stack, carrying the popped result.
class RouteHandle : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Set while a caller awaits the route's result: the awaiter then owns the handle's
    // deletion, since the result reaches it through a queued call on the handle itself.
    bool awaited = false;
signals:
    void finished(const QVariant &result);
};

// Drives the one StackView of the shell. Every navigation goes through here, so the
// controllers a route's binding registered are released exactly when it leaves.
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString currentPath READ currentPath NOTIFY currentPathChanged)
    Q_PROPERTY(int depth READ depth NOTIFY currentPathChanged)
public:
    enum Operation { Push, Replace, ReplaceAll, Pop };
    Q_ENUM(Operation)

    static Router &instance();
    static Router *create(QQmlEngine *, QJSEngine *);

    void setRoutes(QList<RouteEntry> routes);
    const RouteEntry *findRoute(const QString &path) const;

    // Push; completes with the result the route is popped with.
    QCoro::Task<QVariant> toNamed(const QString &path, const QVariant &arguments = {});
    // Replace the top route; completes when the new route is popped.
    QCoro::Task<QVariant> off(const QString &path, const QVariant &arguments = {});
    // Replace the whole stack.
    void offAll(const QString &path, const QVariant &arguments = {});
    void back(const QVariant &result = {});

    QVariant arguments() const;
    QString currentPath() const;
    // Each entry to a route gets its own id; 0 with an empty stack.
    int currentEntryId() const { return stack_.isEmpty() ? 0 : stack_.last().id; }
    int depth() const { return static_cast<int>(stack_.size()); }
    QStringList paths() const;

    // From views: the same operations without awaiting the result.
    Q_INVOKABLE void push(const QString &path, const QVariant &arguments = {});
    Q_INVOKABLE void replace(const QString &path, const QVariant &arguments = {});
    Q_INVOKABLE void replaceAll(const QString &path, const QVariant &arguments = {});
    Q_INVOKABLE void pop(const QVariant &result = {}) { back(result); }
    Q_INVOKABLE QVariant routeArguments() const { return arguments(); }
    // A page that is no named route (a screen opened over another, given its view
    // properties, such as its controller). Its path is its view file; back()
    // closes it like any route.
    void pushPage(const QString &view, const QVariantMap &properties);

    // Drops every route without telling the shell (end of run, tests).
    void reset();
    // reset() for the end of the run: callers awaiting a route's result hear of it
    // now, since no turn of the event loop is left.
    void closeAll();

signals:
    // The shell performs the visual side: push, replace, replace-all or pop.
    void navigate(int operation, const QString &viewUrl, const QVariantMap &properties, bool fade);
    void unknownRoute(const QString &path);
    void currentPathChanged();

private:
    struct StackEntry
    {
        int id = 0;
        QString path;
        QVariant arguments;
        QPointer<RouteHandle> handle;
    };

    RouteHandle *enter(const QString &path, const QVariant &arguments, Operation operation);
    RouteHandle *enterRoute(const RouteEntry &route, const QVariant &arguments, Operation operation);
    void leave(StackEntry entry, const QVariant &result);
    static QCoro::Task<QVariant> awaitHandle(QPointer<RouteHandle> handle);

    // Private, so that QML uses create() and shares this one instance instead of
    // building its own (Qt 6.4 prefers a public default constructor to create()).
    Router() = default;

    QList<RouteEntry> routes_;
    QList<StackEntry> stack_;
    int nextId_ = 1;
    int suspendedAwaiters_ = 0;
};

QString moduleFileUrl(const QString &fileInModule);

} // namespace orvek
