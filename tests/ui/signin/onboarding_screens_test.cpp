#include "core/router.h"
#include "store/screens/setupsuccess/controllers/setupsuccess_controller.h"
#include "people/screens/welcome/controllers/welcome_controller.h"
#include "core/registry.h"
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
    EXPECT_FALSE(findInView("createStoreButton")->property("enabled").toBool());
    EXPECT_TRUE(findInView("signInButton")->property("enabled").toBool());
    controller->createStore(); // a second tap while busy does nothing

    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/accountsetup"; }));
    EXPECT_EQ(Router::instance().paths(), QStringList{"/accountsetup"});
    EXPECT_FALSE(ControllerRegistry::instance().isRegistered<WelcomeController>());
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

TEST_F(WelcomeScreensTest, LeavingDuringThePauseNavigatesNowhere)
{
    Router::instance().offAll("/welcome");
    settle();
    ControllerRegistry::instance().find<WelcomeController>()->signIn();
    Router::instance().offAll("/setupsuccess");
    // Past the second the sign-in button pauses for, however late that turns out.
    ASSERT_TRUE(passTimersDueWithin(std::chrono::seconds(1)));
    settle();
    EXPECT_EQ(Router::instance().paths(), QStringList{"/setupsuccess"});
}

TEST_F(WelcomeScreensTest, GetStartedLeavesOnlyTheSignInOnTheStack)
{
    Router::instance().offAll("/welcome");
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

} // namespace
} // namespace orvek::test
