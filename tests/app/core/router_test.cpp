/*
 * Drives the shared Router through pushes, replacements and closes, checking the path stack, the
 * controllers left in the registry and the results handed back to whoever opened a route. The
 * fixture starts a test with /list as the single open route, and the two controllers note their
 * names in a shared list when they are closed. A test opens a route, keeps the returned task,
 * closes the route, and awaits the task last, because the result becomes available once the route
 * has gone.
 */
#include "core/router.h"

#include "core/registry.h"
#include "support/await_task.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace orvek;
using orvek::test::awaitTask;

namespace {

// Kept outside the controllers because the names are read after the controllers that added them
// have been released. Entries stand in the order of closing.
QStringList closed;

class ListController : public Controller
{
    Q_OBJECT
public:
    void onClose() override { closed << QStringLiteral("list"); }
};

class EditorController : public Controller
{
    Q_OBJECT
public:
    void onClose() override { closed << QStringLiteral("editor"); }
};

class RouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list outlives a single test, so names added while the previous one was torn down
        // would otherwise count in this one.
        closed.clear();
        // The two routes fill the registry differently: /list puts a finished controller there,
        // while /editor registers a factory and lets find build the controller from it. Releasing
        // a route therefore has to work for both ways.
        router.setRoutes({
            RouteEntry{QStringLiteral("/list"), [] { return ControllerRegistry::instance().put(new ListController); },
                QStringLiteral("widgets/PlaceholderView.qml"), {}, RouteTransition::Fade},
            RouteEntry{QStringLiteral("/editor"),
                [] {
                    auto &registry = ControllerRegistry::instance();
                    registry.lazyPut<EditorController>([] { return new EditorController; });
                    return registry.find<EditorController>();
                },
                QStringLiteral("widgets/PlaceholderView.qml"), {}, RouteTransition::Default},
        });
        // The router is one object for the whole process, so the stack is set outright to /list
        // instead of being assumed empty.
        router.offAll(QStringLiteral("/list"));
    }
    void TearDown() override
    {
        // The order matters: the router lets go of its routes first, events posted by that are
        // handled next, and the registry is emptied last, when nothing queued still expects its
        // controllers.
        router.reset();
        QCoreApplication::processEvents();
        ControllerRegistry::instance().clear();
    }

    Router &router = Router::instance();
};

TEST_F(RouterTest, PushedRouteCompletesWithThePoppedResult)
{
    // The task is kept and not awaited here: it completes when /editor is popped, and that happens
    // further down in this same function.
    auto result = router.toNamed(QStringLiteral("/editor"), QVariantMap{{QStringLiteral("id"), 4}});
    EXPECT_EQ(router.currentPath(), QStringLiteral("/editor"));
    EXPECT_EQ(router.arguments().toMap().value(QStringLiteral("id")), 4);
    EXPECT_NE(ControllerRegistry::instance().find<EditorController>(), nullptr);

    router.back(true);
    EXPECT_EQ(router.currentPath(), QStringLiteral("/list"));
    EXPECT_EQ(closed, QStringList{"editor"});
    // A factory left behind would make find build a fresh editor, so a null shows that the lazy
    // registration went away together with the instance.
    EXPECT_EQ(ControllerRegistry::instance().find<EditorController>(), nullptr);
    EXPECT_EQ(awaitTask(std::move(result)), QVariant(true));
    EXPECT_NE(ControllerRegistry::instance().find<ListController>(), nullptr); // the caller's stays
}

TEST_F(RouterTest, OffReplacesTheTopRouteAndReleasesIt)
{
    router.push(QStringLiteral("/editor"));
    // The stack goes from /list, /editor to /list, /list. The task belongs to the new top route,
    // so the "done" given to back below reaches it, and "editor" is the single name noted although
    // a second ListController was put in the registry.
    auto result = router.off(QStringLiteral("/list"));
    EXPECT_EQ(router.paths(), (QStringList{"/list", "/list"}));
    EXPECT_EQ(closed, QStringList{"editor"});
    router.back(QStringLiteral("done"));
    EXPECT_EQ(awaitTask(std::move(result)), QVariant(QStringLiteral("done")));
}

TEST_F(RouterTest, OffAllReleasesEveryRoute)
{
    router.push(QStringLiteral("/editor"));
    // The target path is already on top, yet the open editor is closed and opened anew, leaving
    // one entry. The closing order is not fixed by this test, so it looks for the names
    // separately.
    router.offAll(QStringLiteral("/editor"));
    EXPECT_EQ(router.paths(), QStringList{"/editor"});
    EXPECT_TRUE(closed.contains("list"));
    EXPECT_TRUE(closed.contains("editor"));
    EXPECT_EQ(ControllerRegistry::instance().find<ListController>(), nullptr);
}

TEST_F(RouterTest, UnknownRouteLeavesTheStackAsItWas)
{
    // The spies are created after SetUp has opened /list, so that navigation is not counted. The
    // two unknown signals come from push and offAll; the toNamed call comes after the counts are
    // checked.
    QSignalSpy unknown(&router, &Router::unknownRoute);
    QSignalSpy navigated(&router, &Router::navigate);
    router.push(QStringLiteral("/nowhere"));
    router.offAll(QStringLiteral("/nowhere"));
    EXPECT_EQ(router.paths(), QStringList{"/list"});
    EXPECT_EQ(unknown.count(), 2);
    EXPECT_EQ(navigated.count(), 0);
    EXPECT_TRUE(closed.isEmpty());
    // Awaiting an unknown route completes at once with nothing.
    EXPECT_FALSE(awaitTask(router.toNamed(QStringLiteral("/nowhere"))).isValid());
}

TEST_F(RouterTest, TheAwaiterResumesWhateverOrderTheLoopDeletesIn)
{
    auto result = router.toNamed(QStringLiteral("/editor"));
    router.back(true);
    // The handle's result is posted; deferred deletions handled first must not swallow it.
    QCoreApplication::processEvents();
    // Deferred deletions can stay queued through processEvents when no event loop is running, so
    // they are sent explicitly while the result is still unread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(awaitTask(std::move(result)), QVariant(true));
}

// Runs up to the co_await as soon as it is called, then stays suspended until the route closes.
// The flag is held by reference, so it must outlive the task.
QCoro::Task<> openEditorAndNote(bool &resumed)
{
    co_await Router::instance().toNamed(QStringLiteral("/editor"));
    resumed = true;
}

TEST_F(RouterTest, ClosingAtTheEndOfTheRunResumesEveryWaitingCaller)
{
    // As a menu entry waits for the screen it opened, when the window closes over it:
    // the event loop has ended, and nothing else would resume the caller.
    bool resumed = false;
    QCoro::Task<> caller = openEditorAndNote(resumed);
    // Puts a second editor above the awaited one, so closeAll has to complete a route that is not
    // on top. The flag is checked right after it without handling events, which means the caller
    // must be resumed inside closeAll.
    router.push(QStringLiteral("/editor"));
    router.closeAll();
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(caller.isReady());
    EXPECT_TRUE(router.paths().isEmpty());
}

TEST_F(RouterTest, BackOnTheLastRouteIsIgnored)
{
    router.back(1);
    EXPECT_EQ(router.paths(), QStringList{"/list"});
    EXPECT_TRUE(closed.isEmpty());
}

TEST_F(RouterTest, TransitionFollowsTheRoute)
{
    // The fourth argument of navigate, index 3, tells whether the route fades: false for /editor
    // with its Default transition, true for /list with Fade.
    QSignalSpy navigated(&router, &Router::navigate);
    router.push(QStringLiteral("/editor"));
    router.push(QStringLiteral("/list"));
    ASSERT_EQ(navigated.count(), 2);
    EXPECT_FALSE(navigated[0][3].toBool()); // the framework's default transition
    EXPECT_TRUE(navigated[1][3].toBool());  // fade
}

} // namespace

#include "router_test.moc"
