#pragma once

// Header-only: it needs the application library, which the suites that
// include it link.
#include "app_startup.h"
#include "core/controller.h"
#include "core/router.h"
#include "core/session/session.h"
#include "platform/backend_client/backend_client.h"
#include "support/qml_problem_log.h"
#include "support/settle_window.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace orvek::test {

// One view of the application's QML module shown offscreen in a window, and the
// QML problems raised while it lives.
class QmlViewHost
{
public:
    QmlViewHost()
    {
        prepareQmlEngine(engine);
        window.resize(480, 800);
    }

    ~QmlViewHost() { close(); }

    // Creates the view (a file of the module) with these initial properties and
    // shows it; null when it cannot be created, with the reason in `error`. As the
    // router does, a controller among them is handed the application client's session.
    QQuickItem *show(const QString &file, const QVariantMap &properties)
    {
        close();
        for (const QVariant &value : properties) {
            auto *controller = qobject_cast<Controller *>(value.value<QObject *>());
            if (controller && BackendClient::isInitialized())
                controller->setSession(Session::of(BackendClient::instance()));
        }
        QQmlComponent component(&engine, QUrl(moduleFileUrl(file)));
        if (!adopt(component, component.isError() ? nullptr : component.createWithInitialProperties(properties)))
            return nullptr;
        view->setSize(window.size());
        return view;
    }

    // Creates an item from QML text, with Qt Quick, its controls and layouts and the
    // module imported, and shows it at the size it gives itself; null when it cannot be
    // created, with the reason in `error`.
    QQuickItem *showSource(const QByteArray &qml)
    {
        close();
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport Orvek\n" + qml,
                          QUrl(QStringLiteral("qrc:/inline_view.qml")));
        return adopt(component, component.isError() ? nullptr : component.create());
    }

    // Runs what is queued and draws one frame: see settleWindow().
    void settle() { settleWindow(window); }

    void close()
    {
        delete view;
        view = nullptr;
        QCoreApplication::processEvents();
    }

    QStringList problems() const { return log.problems(); }

    // The items of that name in the view's visual tree (list delegates are no QObject children).
    QList<QQuickItem *> itemsNamed(const QString &name) const
    {
        QList<QQuickItem *> found;
        if (view)
            collectNamed(view, name, found);
        return found;
    }

    // Whether every item of that name is shown (false when there is none).
    bool shown(const QString &name) const
    {
        const auto items = itemsNamed(name);
        if (items.isEmpty())
            return false;
        for (QQuickItem *item : items)
            if (!item->isVisible())
                return false;
        return true;
    }

    static void collectNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem *child : item->childItems())
            collectNamed(child, name, found);
    }

    // The first item of that name under `item`, depth first, or null.
    static QQuickItem *firstNamed(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = firstNamed(child, name))
                return found;
        }
        return nullptr;
    }

    QQmlEngine engine;
    QmlProblemLog log{engine};
    QQuickWindow window;
    QQuickItem *view = nullptr;
    QString error;

private:
    // Takes the created object as the view, in the window; its reason when it is none.
    QQuickItem *adopt(const QQmlComponent &component, QObject *object)
    {
        view = qobject_cast<QQuickItem *>(object);
        if (!view) {
            error = component.errorString();
            delete object;
            return nullptr;
        }
        view->setParentItem(window.contentItem());
        window.show();
        return view;
    }
};

} // namespace orvek::test
