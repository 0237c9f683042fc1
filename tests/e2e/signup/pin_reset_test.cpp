// A member who forgot the PIN: a code to the registered number (read from the
// backend's outbox), its check, the new PIN, then sign-in with it.
#include "e2e/signin/signin_e2e_fixture.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "people/screens/login/controllers/login_controller.h"
#include "people/screens/resetpin/controllers/resetpin_controller.h"
#include "people/screens/resetpin/services/resetpin_service.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/outbox.h"
#include "support/wait_until.h"

namespace orvek::test {
namespace {

constexpr auto kNewPin = "246810";

// Every test starts on the reset screen, reached through the sign-in controller as a user would
// reach it. The tests then call the screen's steps directly and await them, so each check sees a
// finished step.
class PinResetTest : public SigninE2ETest
{
protected:
    void SetUp() override
    {
        SigninE2ETest::SetUp();
        Router::instance().offAll("/login");
        ControllerRegistry::instance().find<LoginController>()->resetPin(); // "Forgot PIN?"
        reset = ControllerRegistry::instance().find<ResetpinController>();
        ASSERT_NE(reset, nullptr);
    }

    // Reads the latest code for the purpose "reset_pin", so after a resend it gives the new one.
    std::string resetCode() const { return test::lastOutboxCode(backend->dataDir(), kPhone, "reset_pin"); }
    // Comparing hashes before and after shows whether the PIN changed on the backend, whatever the
    // screen says. The seeded member's row must exist, since the first result is read unchecked.
    std::string pinHash()
    {
        return backend->sql("SELECT pin_hash FROM store_members WHERE id = ?", {member.memberId})[0]["pin_hash"].get<std::string>();
    }

    // Up to the new PIN step, with the number typed as people do.
    void reachPinStep()
    {
        reset->phone()->setText("98765 43210");
        awaitTask(reset->sendOTP(false));
        ASSERT_EQ(reset->step(), ResetpinController::OtpStep);
        reset->setOtp(QString::fromStdString(resetCode()));
        awaitTask(reset->verifyOTP());
        ASSERT_EQ(reset->step(), ResetpinController::PinStep);
    }

    // Borrowed from the registry and never deleted here. It is valid only while the reset route is
    // open, so no test uses it after the flow has returned to "/login".
    ResetpinController *reset = nullptr;
};

TEST_F(PinResetTest, NewPinSignsInAndTheOldOneNoLonger)
{
    reset->phone()->setText("98765 43210");
    awaitTask(reset->sendOTP(false));
    EXPECT_EQ(reset->step(), ResetpinController::OtpStep);
    EXPECT_EQ(reset->fullPhone(), kPhone);
    EXPECT_EQ(reset->countdown()->seconds(), 60);
    EXPECT_FALSE(reset->isLoading());
    ASSERT_FALSE(resetCode().empty());

    reset->setOtp(QString::fromStdString(resetCode()));
    awaitTask(reset->verifyOTP());
    EXPECT_EQ(reset->step(), ResetpinController::PinStep);
    EXPECT_FALSE(reset->resetToken().isEmpty());
    // Nothing is kept on the device before the PIN has changed.
    EXPECT_FALSE(storedValues().contains("user_mobile"));

    reset->setNewPin(kNewPin);
    reset->setConfirmPin(kNewPin);
    awaitTask(reset->setNewPIN());
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    EXPECT_EQ(storedValues().value("user_mobile"), kPhone);
    // The sign-in it returns to shows the phone the PIN was reset for.
    ASSERT_TRUE(test::waitUntil([] {
        auto *signIn = ControllerRegistry::instance().find<LoginController>();
        return signIn && signIn->mobile() == kPhone;
    }));

    // The old PIN has to be tried first: its refusal leaves the sign-in open for the second try,
    // whereas a success moves on to "/home".
    typePin(kPin);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    typePin(kNewPin);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/home"});
}

TEST_F(PinResetTest, RefusedCodeLeavesTheStepAndThePin)
{
    const std::string before = pinHash();
    struct Case
    {
        const char *name;
        // A function, not a value, because the code exists only after the loop has asked for one.
        std::function<QString()> code;
        QString toast;
    };
    const std::vector<Case> cases = {
        {"wrong",
         [this] {
             QString code = QString::fromStdString(resetCode());
             code[5] = code[5] == u'0' ? u'1' : u'0';
             return code;
         },
         "Bad Request"},
        {"expired",
         [this] {
             // The correct code is returned after its expiry has been moved into the past, so
             // expiry is the only reason left for the refusal.
             backend->sql("UPDATE auth_otps SET expires_at = '2000-01-01T00:00:00Z' WHERE purpose = 'reset_pin'");
             return QString::fromStdString(resetCode());
         },
         "Bad Request"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ends on the code step, so the screen has to go back to the phone step
        // before a new number can be sent.
        reset->editPhoneNumber();
        reset->phone()->setText("98765 43210");
        awaitTask(reset->sendOTP(false));
        ASSERT_EQ(reset->step(), ResetpinController::OtpStep);
        // Cleared between sending and checking, so the history holds the toast of the check alone.
        Messenger::instance().clearHistory();
        const QString code = c.code();
        reset->setOtp(code);
        awaitTask(reset->verifyOTP());
        EXPECT_EQ(reset->step(), ResetpinController::OtpStep);
        EXPECT_TRUE(reset->resetToken().isEmpty());
        EXPECT_FALSE(reset->isLoading());
        EXPECT_EQ(Messenger::instance().history(), QStringList{c.toast});
        EXPECT_EQ(reset->otp(), code); // the code stays for another look
    }
    // Checked once after both cases: neither refusal may have touched the PIN or stored the number
    // on the device.
    EXPECT_EQ(pinHash(), before);
    EXPECT_FALSE(storedValues().contains("user_mobile"));
}

TEST_F(PinResetTest, ShortCodeChecksNothing)
{
    reset->phone()->setText("9876543210");
    awaitTask(reset->sendOTP(false));
    Messenger::instance().clearHistory();
    // Five digits, one short of a full code. The check ends without a toast and without leaving
    // the step.
    reset->setOtp("12345");
    awaitTask(reset->verifyOTP());
    EXPECT_EQ(reset->step(), ResetpinController::OtpStep);
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
}

TEST_F(PinResetTest, PinThatSignInCouldNotTakeIsRefusedBeforeTheBackend)
{
    reachPinStep();
    const std::string before = pinHash();
    struct Case
    {
        QString pin, confirm, toast;
    };
    // Five and seven digits lie on either side of the required six. "12345a" and "12 345" are six
    // characters long, so a length check alone would let them through.
    const Case cases[] = {
        {"246810", "246811", "PINs do not match"},
        {"12", "13", "PINs do not match"}, // mismatch is said first, even when short
        {"12345", "12345", "PIN must be 6 digits"},
        {"", "", "PIN must be 6 digits"},
        {"1234567", "1234567", "PIN must be 6 digits"},
        {"12345a", "12345a", "PIN must be 6 digits"}, // sign-in takes digits only
        {"12 345", "12 345", "PIN must be 6 digits"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pin.toStdString() + " / " + c.confirm.toStdString());
        Messenger::instance().clearHistory();
        reset->setNewPin(c.pin);
        reset->setConfirmPin(c.confirm);
        awaitTask(reset->setNewPIN());
        EXPECT_EQ(Messenger::instance().history(), QStringList{c.toast});
        EXPECT_EQ(reset->step(), ResetpinController::PinStep);
        // A refused PIN must leave the screen open, since the token from the verified code is
        // needed again below.
        EXPECT_EQ(Router::instance().currentPath(), "/resetpin");
    }
    EXPECT_EQ(pinHash(), before);
    // The reset right is still unspent: the right PIN goes through afterwards.
    reset->setNewPin(kNewPin);
    // No new code is requested here, so success shows that the refusals above didn't use up the
    // token.
    reset->setConfirmPin(kNewPin);
    awaitTask(reset->setNewPIN());
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    EXPECT_NE(pinHash(), before);
}

TEST_F(PinResetTest, NumberProblemsShowUnderThePhoneRow)
{
    struct Case
    {
        QString typed, error;
    };
    // "98765abc10" has the length of a valid number, so it is the letters that are refused. "91234
    // 56789" is well formed and passes the check on the device, which is why its message comes
    // from the backend.
    const Case cases[] = {
        {"", "Please enter phone number"},
        {"12345", "Enter valid phone number"},            // "+9112345": 8 characters
        {"98765abc10", "Enter valid phone number"},
        {"91234 56789", "Mobile number is not registered"}, // the backend's reason
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The same screen serves all the cases, so each error has to replace the one before it.
        reset->phone()->setText(c.typed);
        awaitTask(reset->sendOTP(false));
        EXPECT_EQ(reset->step(), ResetpinController::PhoneStep);
        EXPECT_EQ(reset->phone()->error(), c.error);
        EXPECT_FALSE(reset->isLoading());
    }
    // Typing clears the complaint at once.
    reset->phone()->setText("9876543210");
    EXPECT_TRUE(reset->phone()->error().isEmpty());
}

TEST_F(PinResetTest, ResendClearsTheBoxesAndSendsANewCode)
{
    reset->phone()->setText("9876543210");
    awaitTask(reset->sendOTP(false));
    // Kept for comparison, because a code that differs from it is the sign that the resend has
    // arrived.
    const std::string first = resetCode();
    reset->setOtp("123");
    // Not awaited: the next two checks look at the screen while the request may still be under
    // way, and the wait after them lets it finish.
    reset->resendOTP();
    EXPECT_TRUE(reset->otp().isEmpty());
    EXPECT_FALSE(reset->isLoading()); // a resend leaves Verify usable
    ASSERT_TRUE(waitUntil([&] { return resetCode() != first; }));
    EXPECT_EQ(reset->step(), ResetpinController::OtpStep);
    // The countdown starts again from its full 60 seconds, as after the first code.
    EXPECT_EQ(reset->countdown()->seconds(), 60);
}

TEST_F(PinResetTest, BackGoesOneStepThenLeaves)
{
    reachPinStep();
    // From the PIN step, back returns to the code step. From the phone step, the first one, the
    // same call leaves the screen for "/login".
    reset->goBack();
    EXPECT_EQ(reset->step(), ResetpinController::OtpStep);
    reset->editPhoneNumber();
    EXPECT_EQ(reset->step(), ResetpinController::PhoneStep);
    reset->goBack();
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
}

TEST_F(PinResetTest, ChangeWithoutAVerifiedCodeIsRefusedAsUnauthorized)
{
    // The service is called directly, so none of the screen's own checks stand between the test
    // and the refusal.
    ResetpinService service(BackendClient::instance());
    Messenger::instance().clearHistory();
    EXPECT_FALSE(awaitTask(service.resetPIN(kNewPin, "")));
    EXPECT_EQ(Messenger::instance().history(), QStringList{"Unauthorized to reset PIN"});
    // Even a member's own session is no right to change the PIN this way.
    EXPECT_FALSE(awaitTask(service.resetPIN(kNewPin, QString::fromStdString(member.accessToken))));
    EXPECT_EQ(Messenger::instance().history().last(), "Unauthorized to reset PIN");
}

} // namespace
} // namespace orvek::test
