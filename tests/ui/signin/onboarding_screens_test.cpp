/*
 * Drives the welcome, setup-success and sign-in routes through the router and checks what a tap
 * does to the buttons, the route stack and the registered controllers. A test opens its route with
 * offAll, which replaces the whole stack, and settles so that the page and its controller exist.
 * Taps are made by calling the controller, which turns busy at once and changes the route later,
 * so the busy state is read straight away and the new path is waited for. The last test only looks
 * at colours.
 */
#include "core/router.h"
#include "store/screens/setupsuccess/controllers/setupsuccess_controller.h"
#include "people/screens/welcome/controllers/welcome_controller.h"
#include "core/registry.h"
#include "support/colour_contrast.h"
#include "support/timer_barrier.h"
#include "ui/signin/shell_fixture.h"

namespace orvek::test {
namespace {

using WelcomeScreensTest = ShellFixture;

TEST_F(WelcomeScreensTest, WelcomeButtonsShowBusyThenReplaceTheRoute)
{
    Router::instance().offAll("/welcome");
    settle();
    auto *controller = ControllerRegistry::instance().find<WelcomeController>();
    ASSERT_NE(controller, nullptr);
    QObject *view = currentView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(findInView("createStoreButton"), nullptr);

    controller->createStore();
    EXPECT_TRUE(controller->isCreatingStore());
    EXPECT_FALSE(controller->isSigningIn());
    // Only the tapped button is disabled; the other keeps its own busy flag and stays enabled.
    EXPECT_FALSE(findInView("createStoreButton")->property("enabled").toBool());
    EXPECT_TRUE(findInView("signInButton")->property("enabled").toBool());
    controller->createStore(); // a second tap while busy does nothing

    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/accountsetup"; }));
    // A single entry shows that the welcome page was replaced, not covered, and that the second
    // tap left no extra route. The controller and view pointers from above are no longer valid
    // here.
    EXPECT_EQ(Router::instance().paths(), QStringList{"/accountsetup"});
    EXPECT_FALSE(ControllerRegistry::instance().isRegistered<WelcomeController>());
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

TEST_F(WelcomeScreensTest, LeavingDuringThePauseNavigatesNowhere)
{
    Router::instance().offAll("/welcome");
    settle();
    // Starts the pause and leaves at once, so the sign-in is still pending when the route changes.
    ControllerRegistry::instance().find<WelcomeController>()->signIn();
    Router::instance().offAll("/setupsuccess");
    // Past the second the sign-in button pauses for, however late that turns out.
    ASSERT_TRUE(passTimersDueWithin(std::chrono::seconds(1)));
    settle();
    // If the abandoned pause still navigated, the stack would no longer be just this route.
    EXPECT_EQ(Router::instance().paths(), QStringList{"/setupsuccess"});
}

TEST_F(WelcomeScreensTest, GetStartedLeavesOnlyTheSignInOnTheStack)
{
    Router::instance().offAll("/welcome");
    // Puts two routes on the stack, so the final list of one proves that both were removed and not
    // just the top one.
    Router::instance().push("/setupsuccess");
    settle();
    auto *controller = ControllerRegistry::instance().find<SetupsuccessController>();
    ASSERT_NE(controller, nullptr);
    controller->startBilling();
    EXPECT_TRUE(controller->isLoading());
    EXPECT_FALSE(findInView("getStartedButton")->property("enabled").toBool());
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/login"; }));
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

// The sign-in screens stand on the brand gradient, which ends in near black at the
// bottom, where their text buttons are: a button's label drawn in the page's usual
// dark text vanishes there.
TEST_F(WelcomeScreensTest, TextButtonsOnTheGradientDrawTheirLabelsLight)
{
    const QColor gradientEnd(QStringLiteral("#121212"));
    for (const char *route : {"/welcome", "/accountsetup", "/login", "/register"}) {
        SCOPED_TRACE(route);
        Router::instance().offAll(route);
        settle();
        auto *view = qobject_cast<QQuickItem *>(currentView());
        ASSERT_NE(view, nullptr);
        // Counts the labels actually measured. Without the check after the loop, a route whose
        // buttons were all filtered out would pass with nothing tested.
        int buttons = 0;
        for (QQuickItem *item : view->findChildren<QQuickItem *>()) {
            // Flat buttons are the ones without a filled background, so their labels must stand
            // out against the gradient itself.
            if (!item->inherits("QQuickAbstractButton") || !item->property("flat").toBool() || !item->isVisible())
                continue;
            // A face of the view's own (the dial code's flag and number) colours its parts itself.
            auto *label = item->property("contentItem").value<QQuickItem *>();
            if (!label || label->metaObject()->indexOfProperty("color") < 0)
                continue;
            ++buttons;
            const QColor drawn = label->property("color").value<QColor>();
            EXPECT_GE(themeContrastRatio(drawn, gradientEnd), 4.5)
                << item->objectName().toStdString() << " " << item->property("text").toString().toStdString() << " in "
                << drawn.name(QColor::HexArgb).toStdString();
        }
        EXPECT_GT(buttons, 0);
    }
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
