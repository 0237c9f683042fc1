/*
 * Loads the application's main window for each test, lets it come to rest, and finds items on the
 * page on top. The lookups form a chain from window to stack view to current page to named child,
 * and each link gives null when the one before it is missing. Tear-down empties the shared
 * singletons while the engine still exists.
 */
#include "ui/signin/shell_fixture.h"

#include "app_startup.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "routes/app_pages.h"
#include "support/orvek_qml_plugin.h"
#include "support/settle_window.h"

#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace orvek::test {

void ShellFixture::SetUp()
{
    Router::instance().setRoutes(AppPages::routes());
    engine = std::make_unique<QQmlApplicationEngine>();
    // Made before the window loads, so that problems raised during loading are collected too.
    qmlLog = std::make_unique<QmlProblemLog>(*engine);
    prepareQmlEngine(*engine);
    loadMainWindow(*engine);
    ASSERT_FALSE(engine->rootObjects().isEmpty());
}

void ShellFixture::TearDown()
{
    Router::instance().reset();
    ControllerRegistry::instance().clear();
    Messenger::instance().setDialogAnswerer({});
    Messenger::instance().setSheetAnswerer({});
    Messenger::instance().clearHistory();
    // The released routes' handles and views go on the next turn of the event loop.
    QCoreApplication::processEvents();
    // processEvents() alone can leave deleteLater() objects waiting, so their deletion is forced
    // here, before the engine goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qmlLog.reset();
    engine.reset();
}

void ShellFixture::settle()
{
    QCoreApplication::processEvents();
    QObject *stack = routeStack();
    // A missing stack counts as idle, so settling also works without a window.
    EXPECT_TRUE(waitUntil([stack] { return !stack || !stack->property("busy").toBool(); }));
    if (QQuickWindow *shown = window())
        settleWindow(*shown);
}

bool ShellFixture::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

QQuickWindow *ShellFixture::window() const
{
    return engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine->rootObjects().first());
}

QObject *ShellFixture::routeStack() const
{
    QQuickWindow *shown = window();
    if (!shown)
        return nullptr;
    // The shell's StackView is the one item that has a current item.
    const auto items = shown->findChildren<QQuickItem *>();
    // Both properties are required: a ListView, for one, has a currentItem but no depth.
    for (QQuickItem *item : items) {
        if (item->property("currentItem").isValid() && item->property("depth").isValid())
            return item;
    }
    return nullptr;
}

QObject *ShellFixture::currentView() const
{
    QObject *stack = routeStack();
    return stack ? stack->property("currentItem").value<QObject *>() : nullptr;
}

QObject *ShellFixture::findInView(const char *objectName) const
{
    QObject *view = currentView();
    return view ? view->findChild<QObject *>(QString::fromLatin1(objectName)) : nullptr;
}

QStringList ShellFixture::qmlWarnings() const
{
    return qmlLog->problems();
}

} // namespace orvek::test
