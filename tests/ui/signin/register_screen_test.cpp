/*
 * Drives the registration page through its controller in the application's own window, then checks
 * the route stack, the buttons' enabled state and the messages. A case moves the router, settles
 * so that the page and its controller exist, and takes the controller from the registry. Router,
 * registry and messenger are shared by all cases, so each relies on the base fixture's tear-down
 * to empty them.
 */
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "people/screens/register/controllers/register_controller.h"
#include "platform/backend_client/backend_client.h"
#include "support/timer_barrier.h"
#include "ui/signin/shell_fixture.h"

namespace orvek::test {
namespace {

class RegisterScreenTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The screens' bindings hand their controllers the application's client, as at
        // start-up; nothing listens there, and these screens call nothing.
        BackendClient::initialize(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("register-anon-key"));
        // Comes after the client is set up, because this call loads the main window.
        ShellFixture::SetUp();
    }

    // Gives null when the route registered no controller, hence the callers' ASSERT_NE.
    RegisterController *open()
    {
        Router::instance().offAll("/register");
        settle();
        return ControllerRegistry::instance().find<RegisterController>();
    }
};

TEST_F(RegisterScreenTest, DirectSignUpPausesThenOpensAccountSetupOnTop)
{
    auto *controller = open();
    ASSERT_NE(controller, nullptr);
    controller->directSignup();
    // Read with no turn of the event loop in between: the flag and the button must change within
    // the call itself.
    EXPECT_TRUE(controller->isDirectLoading());
    EXPECT_FALSE(controller->isResellerLoading());
    EXPECT_FALSE(findInView("directSignupButton")->property("enabled").toBool());
    EXPECT_TRUE(findInView("resellerSignupButton")->property("enabled").toBool());
    controller->directSignup(); // a second tap while busy opens nothing more

    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/accountsetup"; }));
    ASSERT_TRUE(passTimersDueWithin(std::chrono::seconds(1))); // the second tap's pause too, had it started one
    EXPECT_EQ(Router::instance().paths(), (QStringList{"/register", "/accountsetup"}));
    EXPECT_FALSE(controller->isDirectLoading());
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

TEST_F(RegisterScreenTest, ResellerPathIsNotOfferedYet)
{
    auto *controller = open();
    ASSERT_NE(controller, nullptr);
    controller->resellerSignup();
    EXPECT_TRUE(controller->isResellerLoading());
    // The flag falls when the pause ends, so the message is looked for only after that.
    ASSERT_TRUE(waitUntil([&] { return !controller->isResellerLoading(); }));
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Coming soon!"});
    EXPECT_EQ(Router::instance().paths(), QStringList{"/register"});
}

TEST_F(RegisterScreenTest, SignInReplacesTheStack)
{
    Router::instance().offAll("/welcome");
    // Two routes are stacked first: a plain push would leave three and swapping the top would
    // leave two, so a single path proves the whole stack went.
    Router::instance().push("/register");
    settle();
    ControllerRegistry::instance().find<RegisterController>()->signIn();
    settle();
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
}

} // namespace
} // namespace orvek::test
