#pragma once

#include "core/controller.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

namespace orvek {

// Controllers by type. A registration remembers the route whose binding made it,
// and popping that route releases it unless it is permanent. Registering a type
// that is already registered keeps the first instance and drops the new one.
class ControllerRegistry : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Registry)
    QML_SINGLETON
public:
    static ControllerRegistry &instance();
    static ControllerRegistry *create(QQmlEngine *, QJSEngine *);

    template<class T>
    T *put(T *controller, bool permanent = false)
    {
        return static_cast<T *>(putController(key<T>(), controller, permanent));
    }

    // Builds on first lookup. With rebuildAfterRelease the factory survives the
    // release of its route, so a later lookup builds a fresh instance.
    template<class T>
    void lazyPut(std::function<T *()> factory, bool rebuildAfterRelease = false)
    {
        lazyPutController(key<T>(), [factory] { return static_cast<Controller *>(factory()); },
                          rebuildAfterRelease);
    }

    template<class T>
    T *find()
    {
        return static_cast<T *>(findController(key<T>()));
    }

    template<class T>
    bool isRegistered() const
    {
        return entries_.contains(key<T>());
    }

    template<class T>
    bool remove()
    {
        return removeController(key<T>());
    }

    // Lookup by class name, for views: "BillingModeController" finds orvek::BillingModeController.
    Q_INVOKABLE QObject *find(const QString &typeName);

    // Routes: the router says which route's binding is running (new registrations
    // belong to it) and which route is on top (rebuilt controllers belong to it).
    void setActiveRoute(int routeId) { activeRoute_ = routeId; }
    int activeRoute() const { return activeRoute_; }
    void releaseRoute(int routeId);

    // The signed-in session every controller works in (each follows `sessionHandedOut`).
    void handOut(Session *session);
    Session *session() const { return session_; }

    // Releases everything, permanent controllers included (end of run, tests).
    void clear();

signals:
    void sessionHandedOut(orvek::Session *session);

private:
    struct Entry
    {
        QPointer<Controller> instance;
        std::function<Controller *()> factory;
        bool permanent = false;
        bool rebuildAfterRelease = false;
        bool released = false; // its route left; the next build belongs to the route on top
        int routeId = 0;
    };

    template<class T>
    static QString key()
    {
        return QString::fromLatin1(T::staticMetaObject.className());
    }

    Controller *putController(const QString &key, Controller *controller, bool permanent);
    void lazyPutController(const QString &key, std::function<Controller *()> factory, bool rebuild);
    Controller *findController(const QString &key);
    bool removeController(const QString &key);
    Controller *start(Entry &entry, Controller *controller);
    static void dispose(Controller *controller);

    // Private, so that QML uses create() and shares this one instance instead of
    // building its own (Qt 6.4 prefers a public default constructor to create()).
    ControllerRegistry() = default;

    QHash<QString, Entry> entries_;
    int activeRoute_ = 0;
    QPointer<Session> session_;
};

} // namespace orvek
