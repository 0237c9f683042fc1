#include "ui/signin/shell_fixture.h"

#include "app_startup.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "routes/app_pages.h"

#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrvekPlugin)

namespace orvek::test {

void ShellFixture::SetUp()
{
    Router::instance().setRoutes(AppPages::routes());
    engine = std::make_unique<QQmlApplicationEngine>();
    qmlLog = std::make_unique<QmlProblemLog>(*engine);
    prepareQmlEngine(*engine);
    engine->load(QUrl(moduleFileUrl(QStringLiteral("Main.qml"))));
    ASSERT_FALSE(engine->rootObjects().isEmpty());
}

void ShellFixture::TearDown()
{
    Router::instance().reset();
    ControllerRegistry::instance().clear();
    Messenger::instance().setDialogAnswerer({});
    Messenger::instance().setSheetAnswerer({});
    Messenger::instance().clearHistory();
    settle(10);
    qmlLog.reset();
    engine.reset();
}

void ShellFixture::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

bool ShellFixture::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

QObject *ShellFixture::currentView() const
{
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    if (!window)
        return nullptr;
    // The shell's StackView is the one item that has a current item.
    const auto items = window->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        const QVariant current = item->property("currentItem");
        if (current.isValid() && item->property("depth").isValid())
            return current.value<QObject *>();
    }
    return nullptr;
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
