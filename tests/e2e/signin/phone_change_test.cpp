/*
 * Drives the login screen's change of phone against the fixture's backend, from the typed number
 * through the emailed-style outbox code to the stored session. The flow object moves between its
 * Phone and Otp steps, while the typed texts, the phone in use and the backend's error on it are
 * read from the login controller, so a test checks both. The flow has to be given its controller
 * before it is opened. Most steps are awaited to their end; the countdown and the press of the
 * verify button are followed by polling. The last test checks the length rule for phone numbers
 * alone, without a backend.
 */
#include "e2e/signin/signin_e2e_fixture.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "store/phone/phone_check.h"
#include "core/storages/secure_storage.h"
#include "people/screens/login/controllers/login_controller.h"
#include "people/screens/login/controllers/phone_change_flow.h"
#include "backend/http/http_types.h"

#include <atomic>

namespace orvek::test {
namespace {

// Holds one flow, already open on its Phone step, and the controller it works through. Nothing is
// signed in at the start.
class PhoneChangeTest : public SigninE2ETest
{
protected:
    // The order matters: opening the login page comes before the controller is looked up, and the
    // flow gets that controller before open() is called.
    void SetUp() override
    {
        SigninE2ETest::SetUp();
        Router::instance().offAll("/login");
        controller = ControllerRegistry::instance().find<LoginController>();
        ASSERT_NE(controller, nullptr);
        flow.setController(controller);
        flow.open();
    }

    // Takes the number without its country code. A refused number leaves the flow on the Phone
    // step, so callers check the step before they go on to a code.
    void enterPhoneAndContinue(const QString &national)
    {
        controller->setPhoneText(national);
        QCoro::waitFor(flow.sendOtpAndGoToOtpStep());
    }

    // Counts the code checks that reach the backend from now on.
    void countCodeChecks()
    {
        // The hook sees the requests arriving at the backend and counts only those for the verify
        // path, so sending a code does not raise the count.
        backend->backend().holdRequests([this](const orvek::backend::HttpRequest &request) {
            if (request.path == QLatin1String("/auth/v1/verify"))
                ++codeChecks;
            return false; // counted, never held
        });
    }

    void TearDown() override
    {
        // The hook captures this test object, so it is taken off before the fixture is torn down
        // and the counter goes away.
        backend->backend().holdRequests({});
        SigninE2ETest::TearDown();
    }

    LoginController *controller = nullptr;
    PhoneChangeFlow flow;
    // Atomic because the hook raises it while a request is handled, which need not be on the
    // test's own thread.
    std::atomic<int> codeChecks = 0;
};

TEST_F(PhoneChangeTest, TheCodeFromTheOutboxMakesTheNewNumberTheSignInPhone)
{
    // A leftover of the earlier use of the device, stored so that its removal by the change can be
    // seen at the end.
    QCoro::waitFor(SecureStorage::setLastOrderNumber("A-17"));
    // Typed with a space: the flow shows the number as typed, yet the code is found under kPhone,
    // so the space is dropped for the backend.
    enterPhoneAndContinue("98765 43210");
    ASSERT_EQ(flow.step(), PhoneChangeFlow::Otp) << controller->phoneError().toStdString();
    EXPECT_EQ(flow.enteredPhone(), "98765 43210");
    EXPECT_EQ(flow.resendSeconds(), 30);
    EXPECT_FALSE(flow.canResend());

    controller->setOtpText(QString::fromStdString(codeFromOutbox(kPhone)));
    bool closed = false;
    // Connected before the check starts, since the signal comes while the check is being awaited.
    QObject::connect(&flow, &PhoneChangeFlow::closeRequested, [&] { closed = true; });
    QCoro::waitFor(flow.verifyOtpAndSave());

    EXPECT_TRUE(closed);
    EXPECT_EQ(controller->mobile(), kPhone);
    const QMap<QString, QString> stored = storedValues();
    EXPECT_EQ(stored["user_mobile"], kPhone);
    EXPECT_EQ(stored["is_logged_in"], "true");
    EXPECT_FALSE(stored["access_token"].isEmpty());
    EXPECT_FALSE(stored["refresh_token"].isEmpty());
    EXPECT_FALSE(stored.contains("lastOrderNumber"));
}

TEST_F(PhoneChangeTest, WrongAndReusedCodesKeepTheOtpStepAndChangeNothing)
{
    enterPhoneAndContinue("9876543210");
    ASSERT_EQ(flow.step(), PhoneChangeFlow::Otp);
    const QString code = QString::fromStdString(codeFromOutbox(kPhone));
    const QString toast = QCoreApplication::translate("orvek::PhoneChangeFlow", "invalid_otp_try_again");

    // Any fixed wrong code could by chance be the real one, so the second is used when the code
    // sent is 000000.
    controller->setOtpText(code == "000000" ? "111111" : "000000");
    QCoro::waitFor(flow.verifyOtpAndSave());
    EXPECT_EQ(flow.step(), PhoneChangeFlow::Otp);
    EXPECT_EQ(Messenger::instance().history().last(), toast);
    EXPECT_FALSE(storedValues().contains("user_mobile"));

    // The right code still works after a wrong one: a failed check does not use it up.
    controller->setOtpText(code);
    QCoro::waitFor(flow.verifyOtpAndSave());
    const QMap<QString, QString> afterFirstUse = storedValues();
    ASSERT_TRUE(afterFirstUse.contains("user_mobile"));

    // Once accepted, the same code is not checked again: nothing says it failed, and
    // the stored session stays as it was.
    countCodeChecks();
    // The toast of the wrong code is still in the history and has to go, or the check for no
    // message would fail on it.
    Messenger::instance().clearHistory();
    QCoro::waitFor(flow.verifyOtpAndSave());
    EXPECT_EQ(codeChecks, 0);
    EXPECT_TRUE(Messenger::instance().history().isEmpty()) << Messenger::instance().history().join(" | ").toStdString();
    EXPECT_EQ(storedValues(), afterFirstUse);

    // Reopening starts the flow afresh. An unknown number is refused when the code is asked for,
    // so the Otp step is not reached.
    flow.open();
    enterPhoneAndContinue("9876543211"); // not a member's phone
    EXPECT_EQ(flow.step(), PhoneChangeFlow::Phone);
    EXPECT_EQ(controller->phoneError(), "Mobile number is not registered");
}

// The sixth digit checks the code; "Verify & Change" pressed while the accepted code
// changes the phone finds the code checked: one check reaches the backend, the
// dialog closes over the new phone and nothing says it failed.
TEST_F(PhoneChangeTest, ACodeIsCheckedOnce)
{
    enterPhoneAndContinue("9876543210");
    ASSERT_EQ(flow.step(), PhoneChangeFlow::Otp);
    countCodeChecks();
    Messenger::instance().clearHistory();
    bool closed = false;
    QObject::connect(&flow, &PhoneChangeFlow::closeRequested, [&] { closed = true; });
    // The press comes once the code was taken, as the new phone is being stored.
    QObject::connect(controller, &LoginController::mobileChanged, &flow, [&] { flow.verify(); });

    controller->setOtpText(QString::fromStdString(codeFromOutbox(kPhone)));
    // Returns without waiting for the answer, unlike verifyOtpAndSave(), hence the wait below.
    // With the press made from mobileChanged, verify() is called twice for the one request
    // counted.
    flow.verify(); // the sixth digit
    // Closed, and no check running (the press, had it been sent, would be answered by then).
    ASSERT_TRUE(waitUntil([&] { return closed && !controller->isVerifyingOtp(); }));
    EXPECT_EQ(controller->mobile(), kPhone);
    EXPECT_EQ(storedValues()["user_mobile"], kPhone);
    EXPECT_EQ(codeChecks, 1);
    EXPECT_TRUE(Messenger::instance().history().isEmpty()) << Messenger::instance().history().join(" | ").toStdString();
}

TEST_F(PhoneChangeTest, FieldChecksStopBeforeAnyCall)
{
    struct Case
    {
        QString national;
        const char *message;
    };
    // Blanks count as nothing entered. Five digits are one short of the allowed six, and fourteen
    // are one more than the allowed thirteen.
    for (const Case &c : {Case{"", "please_enter_phone_number"}, Case{"   ", "please_enter_phone_number"},
                          Case{"12345", "enter_valid_phone"}, Case{"12345678901234", "enter_valid_phone"}}) {
        enterPhoneAndContinue(c.national);
        EXPECT_EQ(flow.step(), PhoneChangeFlow::Phone);
        EXPECT_EQ(flow.phoneFieldError(), QCoreApplication::translate("orvek::PhoneChangeFlow", c.message))
            << c.national.toStdString();
    }
    EXPECT_EQ(codeFromOutbox(kPhone), "");

    enterPhoneAndContinue("9876543210");
    ASSERT_EQ(flow.step(), PhoneChangeFlow::Otp);
    // "12a456" has the right length but a letter in it, so counting characters alone would let it
    // through.
    for (const auto &[otp, message] : {std::pair{"", "please_enter_otp"}, std::pair{"12345", "enter_6_digit_otp"},
                                       std::pair{"12a456", "enter_6_digit_otp"}}) {
        controller->setOtpText(QString::fromLatin1(otp));
        QCoro::waitFor(flow.verifyOtpAndSave());
        EXPECT_EQ(flow.otpFieldError(), QCoreApplication::translate("orvek::PhoneChangeFlow", message)) << otp;
    }
    EXPECT_FALSE(storedValues().contains("user_mobile"));
}

TEST_F(PhoneChangeTest, TheNumberInUseClosesWithoutAnOtp)
{
    QCoro::waitFor(SecureStorage::saveMobile(kPhone));
    QCoro::waitFor(SecureStorage::saveBusinessName("Corner Shop"));
    QCoro::waitFor(SecureStorage::setLastOrderNumber("A-17"));
    // Loads the stored phone and business name into the controller; this is what makes the number
    // typed below the one in use.
    QCoro::waitFor(controller->readRememberedPhone());
    EXPECT_EQ(controller->businessName(), "Corner Shop");
    EXPECT_EQ(controller->countryCode(), "+91");

    bool closed = false;
    QObject::connect(&flow, &PhoneChangeFlow::closeRequested, [&] { closed = true; });
    enterPhoneAndContinue("9876543210");
    EXPECT_TRUE(closed);
    // Though the phone stays the same and no code is sent, the remembered business name and the
    // last order number are dropped.
    EXPECT_EQ(controller->businessName(), "");
    EXPECT_EQ(codeFromOutbox(kPhone), "");
    EXPECT_FALSE(storedValues().contains("lastOrderNumber"));
}

TEST_F(PhoneChangeTest, TheCountdownResetsOnChangeAndCancel)
{
    enterPhoneAndContinue("9876543210");
    ASSERT_EQ(flow.step(), PhoneChangeFlow::Otp);
    // Lets the countdown leave 30 first, so that finding 30 afterwards proves a reset.
    ASSERT_TRUE(waitUntil([&] { return flow.resendSeconds() < 30; }));
    flow.changeNumber();
    EXPECT_EQ(flow.step(), PhoneChangeFlow::Phone);
    // The number stays in the field for correcting, and sending it again below starts a new
    // countdown.
    EXPECT_EQ(controller->phoneText(), "9876543210");
    EXPECT_EQ(flow.resendSeconds(), 30);

    enterPhoneAndContinue("9876543210");
    ASSERT_TRUE(waitUntil([&] { return flow.resendSeconds() < 30; }));
    flow.cancel();
    EXPECT_EQ(flow.step(), PhoneChangeFlow::Phone);
    EXPECT_EQ(flow.resendSeconds(), 30);
    EXPECT_FALSE(flow.canResend());
}

TEST(PhoneCheckTest, NationalNumbersOfSixToThirteenDigitsPassWithPlusNinetyOne)
{
    // Runs two lengths past each end of the range: 5 digits fail and 6 pass, 13 pass and 14 fail.
    for (int digits = 4; digits <= 15; ++digits) {
        const bool expected = digits >= 6 && digits <= 13;
        EXPECT_EQ(checkPhone(QStringLiteral("+91"), QString(digits, u'7')) == PhoneVerdict::Fine, expected) << digits;
    }
}

} // namespace
} // namespace orvek::test
