// A newcomer on the embedded backend: sign up, verify the code from the outbox,
// enter the store details, then sign in with the new PIN and reach home.
#include "e2e/signup/signup_e2e_fixture.h"

#include "store/controllers/localisation_controller.h"
#include "core/messenger.h"
#include "core/utils/date_time_utils.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "store/screens/accountsetup/controllers/accountsetup_controller.h"
#include "store/screens/storedetails/controllers/storedetails_controller.h"
#include "people/screens/verification/controllers/verification_controller.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"

namespace orvek::test {
namespace {

using SignupFlowTest = SignupE2ETest;

TEST_F(SignupFlowTest, NewOwnerSignsUpThenSignsInAndReachesHome)
{
    // A failed ASSERT in this helper returns from the helper only, so the test checks the
    // controller for null itself before using it.
    reachStoreDetails();
    auto *details = current<StoredetailsController>();
    ASSERT_NE(details, nullptr);
    // The verified number, the access token and the user id must have come along from the
    // verification step, since nothing has been typed on this screen yet.
    EXPECT_EQ(details->mobileNumber(), kNewPhone);
    EXPECT_FALSE(details->accessToken().isEmpty());
    EXPECT_FALSE(details->userId().isEmpty());
    fillStoreDetails(details, kNewPin);
    EXPECT_TRUE(details->states().contains("Kerala"));
    awaitTask(details->submit());
    ASSERT_EQ(Router::instance().paths().last(), "/setupsuccess");

    const QMap<QString, QString> stored = storedValues();
    EXPECT_EQ(stored["user_mobile"], kNewPhone);
    EXPECT_FALSE(stored["storeId"].isEmpty());
    // Looks the stored id up in the backend's own table, so the id on the terminal is proved to
    // name a real store and not just to be filled in.
    const auto store = backend->sql("SELECT name FROM stores WHERE id = ?", {stored["storeId"].toStdString()});
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store[0]["name"], "Fresh Mart");

    Router::instance().offAll("/login");
    typePin(kNewPin);
    // Compares the whole stack, not just its last entry: no sign-in screen may remain under home.
    EXPECT_EQ(Router::instance().paths(), QStringList{"/home"});
}

// A store keeps its country's clock and currency from the first sign-in on, not the
// defaults the start-up read fell back to before there was a session.
TEST_F(SignupFlowTest, AStoreSignedUpAbroadShowsItsOwnClockAndCurrencyFromTheFirstSignIn)
{
    // Created before the sign-up, so that its first read happens without a session and gives the
    // fallback the later checks must see replaced.
    auto *localisation = ControllerRegistry::instance().put(new LocalisationController(std::make_unique<LocalisationServices>(&BackendClient::instance())), true);
    // Waits for both conditions, as an empty country list with no load running could also mean
    // that the read has not begun.
    ASSERT_TRUE(waitUntil([&] { return !localisation->countries().isEmpty() && !localisation->isLoading(); }));
    EXPECT_EQ(localisation->timeZone(), "Asia/Kolkata") << "no store yet: the India record";

    reachStoreDetails();
    auto *details = current<StoredetailsController>();
    ASSERT_NE(details, nullptr);
    fillStoreDetails(details, kNewPin);
    // Replaces the India and Kerala that the helper filled in. The new country empties the state,
    // so a Saudi one has to be chosen before submitting.
    details->setCountry("Saudi Arabia", "SA");
    details->selectState("Ar Riyad");
    awaitTask(details->submit());
    ASSERT_EQ(Router::instance().paths().last(), "/setupsuccess");

    Router::instance().offAll("/login");
    typePin(kNewPin);
    ASSERT_EQ(Router::instance().paths(), QStringList{"/home"});
    // Reaching home does not mean the store's settings have been read, so the time zone is polled;
    // the other values are compared once it has changed.
    EXPECT_TRUE(waitUntil([&] { return localisation->timeZone() == "Asia/Riyadh"; })) << localisation->timeZone().toStdString();
    EXPECT_EQ(localisation->currencyCode(), "SAR");
    EXPECT_EQ(localisation->locale(), "ar_SA");
    EXPECT_EQ(localisation->selectedCountryIso(), "SA");
    // This free function takes no controller, so it shows that the currency reaches code outside
    // the localisation controller too.
    EXPECT_EQ(getCurrencySymbol(), QString::fromUtf8("ر.س."));
}

TEST_F(SignupFlowTest, ARefusedCodeIsCheckedOnceAndTooManyTriesAskForANewCode)
{
    Router::instance().offAll("/accountsetup");
    auto *setup = current<AccountsetupController>();
    ASSERT_NE(setup, nullptr);
    setup->phone()->setText("9000012345");
    setup->setTermsAccepted(true);
    awaitTask(setup->continueSignup());
    auto *verification = current<VerificationController>();
    ASSERT_NE(verification, nullptr);
    const std::string right = code("signup");
    // Picks a code sure to be wrong: "111111", unless that is the real one, and then "222222".
    const QString wrong = right == "111111" ? QStringLiteral("222222") : QStringLiteral("111111");
    // Reads the count from the newest sign-up code's row, so it shows what reached the server and
    // not what the screen believes.
    const auto attempts = [&] {
        return backend->sql("SELECT attempts FROM auth_otps WHERE purpose = 'signup' ORDER BY created_at DESC LIMIT 1")
            .front()["attempts"]
            .get<std::int64_t>();
    };

    // Verify pressed again on a refused code sends nothing more.
    verification->setCode(wrong);
    awaitTask(verification->verifyCode());
    awaitTask(verification->verifyCode());
    EXPECT_EQ(attempts(), 1) << "one wrong code spends one attempt";

    // Wrong codes until the code is spent: the screen says to ask for a new one.
    Messenger::instance().clearHistory();
    // None of these repeats the code refused above, and each differs from the one before, so none
    // is held back as a repeat. At most one can equal the right code and is skipped, which leaves
    // at least five further wrong tries.
    for (const char *next : {"333333", "444444", "555555", "666666", "777777", "888888"}) {
        if (QString::fromLatin1(next) == QString::fromStdString(right))
            continue;
        verification->setCode(QString::fromLatin1(next));
        awaitTask(verification->verifyCode());
    }
    // Fatal on purpose, because last() must not be called on an empty list.
    ASSERT_FALSE(Messenger::instance().history().isEmpty());
    EXPECT_EQ(Messenger::instance().history().last(), trKey(QStringLiteral("too_many_code_attempts")));
    EXPECT_EQ(Router::instance().paths().last(), "/verification");
}

TEST_F(SignupFlowTest, StoreFormRefusesWhatSignInCouldNeverAccept)
{
    reachStoreDetails();
    auto *details = current<StoredetailsController>();
    ASSERT_NE(details, nullptr);
    // Both PIN fields get the same six characters, so they match and the error can only come from
    // the letter.
    fillStoreDetails(details, "12345a");
    EXPECT_FALSE(details->validate());
    EXPECT_TRUE(details->errors().contains("pin"));

    fillStoreDetails(details, kNewPin);
    // Differs from kNewPin, 135790, in the last digit only, so the PIN itself is fine and the
    // error belongs to the confirmation.
    details->setProperty("confirmPin", "135791");
    EXPECT_FALSE(details->validate());
    EXPECT_TRUE(details->errors().contains("confirmPin"));

    // Choosing a country again empties the state.
    fillStoreDetails(details, kNewPin);
    // Even the same country empties the state, which leaves the form incomplete for the submit
    // below.
    details->setCountry("India", "IN");
    EXPECT_TRUE(details->selectedState().isEmpty());
    awaitTask(details->submit());
    EXPECT_EQ(Router::instance().paths().last(), "/storedetails");
    // Staying on the screen is not enough: no store may have been written either.
    EXPECT_TRUE(backend->sql("SELECT id FROM stores WHERE name = 'Fresh Mart'").empty());
}

TEST_F(SignupFlowTest, ARegisteredNumberIsTurnedAwayWithTheServersReason)
{
    Router::instance().offAll("/accountsetup");
    auto *setup = current<AccountsetupController>();
    ASSERT_NE(setup, nullptr);
    // Leaves out the first three characters, the length of a "+91" prefix, as the field takes the
    // number without it.
    setup->phone()->setText(QString(kPhone).mid(3)); // the seeded member's number
    setup->setTermsAccepted(true);
    awaitTask(setup->continueSignup());
    EXPECT_EQ(Router::instance().paths().last(), "/accountsetup");
    // The reason must appear on the phone field itself, where the next edit can clear it.
    EXPECT_TRUE(setup->phone()->error().contains("already registered"));
    // Typing clears the server's complaint at once.
    setup->phone()->setText("98765 4321");
    EXPECT_TRUE(setup->phone()->error().isEmpty());
}

} // namespace
} // namespace orvek::test
