/*
 * Types PINs on the login page against the fixture's backend and judges each try by the page
 * reached, the message shown and what the device has stored. The path is the same throughout: the
 * phone is stored, the login page opened and the PIN typed, which leads either home with a session
 * or back to an empty PIN field. Wrong PINs are counted by the backend, and the tests cover both a
 * terminal it does not know and one that has signed in before. The last test follows the store's
 * clock and currency, which must be in before home appears.
 */
#include "e2e/signin/signin_e2e_fixture.h"

#include "backend/auth/pin_attempts.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "core/utils/date_time_utils.h"
#include "people/screens/login/controllers/login_controller.h"
#include "people/services/member_sign_out.h"
#include "store/controllers/localisation_controller.h"
#include "platform/backend_client/backend_client.h"
#include "support/test_http.h"

#include <QTcpServer>

namespace orvek::test {
namespace {

using PinSignInTest = SigninE2ETest;

// Looked up under the login controller's own translation context, so it equals the toast in
// whichever language is loaded.
QString invalidPinToast()
{
    return QCoreApplication::translate("orvek::LoginController", "invalid_pin_or_phone");
}

TEST_F(PinSignInTest, ARightPinStoresExactlyTheSessionKeysAndLandsHome)
{
    const std::string roleId = grantRole(member, {"pos.sale"});
    QCoro::waitFor(SecureStorage::saveMobile(kPhone));
    // Left by earlier use of the device. It is missing from the keys expected below, so signing in
    // has to remove it.
    QCoro::waitFor(SecureStorage::saveScreenPreview("192.168.1.9", "old preview"));
    Router::instance().offAll("/login");
    typePin(kPin);

    EXPECT_EQ(Router::instance().paths(), QStringList{"/home"});
    const QMap<QString, QString> stored = storedValues();
    // The keys of a QMap come sorted, so the expected list has to be in that order too. Storing
    // one more key at sign-in, or one fewer, fails here.
    EXPECT_EQ(stored.keys(), (QStringList{"access_token", "device_token", "is_logged_in", "is_owner", "member_id", "permissions",
                                          "records_store_id", "refresh_token", "role_id", "storeId", "user_id",
                                          "user_mobile", "user_name"}));
    EXPECT_EQ(stored["records_store_id"].toStdString(), member.storeId);
    EXPECT_EQ(stored["storeId"].toStdString(), member.storeId);
    EXPECT_EQ(stored["member_id"].toStdString(), member.memberId);
    EXPECT_EQ(stored["role_id"].toStdString(), roleId);
    EXPECT_EQ(stored["user_name"], "Asha");
    EXPECT_EQ(stored["is_logged_in"], "true");
    EXPECT_FALSE(stored["user_id"].isEmpty());
    // The quotes make this match the whole code, not the beginning of a longer one.
    EXPECT_TRUE(stored["permissions"].contains("\"pos.sale\""));

    // The stored refresh token is the live one: it renews the session.
    test::TestHttp http(backend->url(), backend->anonKey());
    const auto renewed = http.post("/auth/v1/token?grant_type=refresh_token",
                                   {{"refresh_token", stored["refresh_token"].toStdString()}});
    EXPECT_EQ(renewed.status, 200) << renewed.body.toStdString();
}

// One way for a sign-in to fail. The arrange step runs after the usual phone is stored, so it may
// replace it. The name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
struct FailedSignInCase
{
    const char *name;
    std::function<void(SigninE2ETest &)> arrange;
    const char *pin;
};

class FailedSignInTest : public SigninE2ETest, public ::testing::WithParamInterface<FailedSignInCase>
{
};

TEST_P(FailedSignInTest, ShowsOneMessageClearsThePinAndLeavesTheDeviceStoreAlone)
{
    QCoro::waitFor(SecureStorage::saveMobile(kPhone));
    GetParam().arrange(*this);
    // Taken after the arrange step, which may itself write to the store, and before the try, so
    // any difference at the end is the sign-in's doing.
    const QMap<QString, QString> before = storedValues();
    Router::instance().offAll("/login");
    typePin(QString::fromLatin1(GetParam().pin));

    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    auto *controller = ControllerRegistry::instance().find<LoginController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->pin(), "");
    EXPECT_FALSE(controller->isLoading());
    ASSERT_FALSE(Messenger::instance().history().isEmpty());
    // All the cases show the same words, so an unknown phone cannot be told from a wrong PIN, nor
    // from a backend that does not answer.
    EXPECT_EQ(Messenger::instance().history().last(), invalidPinToast());
    // Compares the whole store, so a failed try may not leave even a single key behind.
    EXPECT_EQ(storedValues(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSignInTest,
    ::testing::Values(
        FailedSignInCase{"WrongPin", [](SigninE2ETest &) {}, "111111"},
        FailedSignInCase{"UnknownPhone",
                         [](SigninE2ETest &) { QCoro::waitFor(SecureStorage::saveMobile("+911111111111")); },
                         SigninE2ETest::kPin},
        FailedSignInCase{"BackendDoesNotAnswer",
                         [](SigninE2ETest &) {
                             // Listening without a port number lets the system pick a free one.
                             // Once closed, nobody answers there, so the connection is refused
                             // rather than left waiting for a time limit.
                             QTcpServer closed;
                             closed.listen(QHostAddress::LocalHost);
                             const quint16 port = closed.serverPort();
                             closed.close();
                             // Only the application's client is pointed at the dead port; the
                             // fixture's backend keeps running.
                             BackendClient::initialize(QStringLiteral("http://127.0.0.1:%1").arg(port), "anon");
                         },
                         SigninE2ETest::kPin}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PinSignInTest, ALockedPhoneIsToldForHowLongAndSignsInOnceTheWaitIsOver)
{
    // A terminal that never signed in shares the phone's count: five wrong PINs, then
    // one more each 15 minutes.
    backend::auth::setPinThrottlePolicy({.newTerminals = {5, std::chrono::minutes(15)}});
    // Puts the default policy back when the test is left by whatever way, including a failed
    // ASSERT, which returns at once. Otherwise the short count would stay for the tests that run
    // after it in this process.
    const struct PolicyBack
    {
        ~PolicyBack() { backend::auth::setPinThrottlePolicy({}); }
    } policyBack;
    QCoro::waitFor(SecureStorage::saveMobile(kPhone));
    Router::instance().offAll("/login");
    // The 15 has to match the minutes in the policy set above, as the message states the wait.
    const QString locked = trParams(QStringLiteral("sign_in_locked_minutes"), {{QStringLiteral("minutes"), QStringLiteral("15")}});
    const auto lastMessage = [] {
        const QStringList shown = Messenger::instance().history();
        return shown.isEmpty() ? QString() : shown.last();
    };
    int tries = 0;
    // Tries one to five show the wrong PIN message and the sixth shows the lock, which ends the
    // loop with tries at 6. The bound of 10 stops it if the lock never comes.
    while (lastMessage() != locked) {
        ASSERT_LT(++tries, 10) << "the backend never locked the phone; last message: " << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().isEmpty() || lastMessage() == invalidPinToast()) << lastMessage().toStdString();
        typePin("111111");
    }
    EXPECT_EQ(tries, 6) << "five wrong PINs are answered as wrong, the sixth try finds the lock";

    // While locked even the right PIN is refused, with the lock's message, not "wrong PIN".
    Messenger::instance().clearHistory();
    // The history was emptied first, so the lock's message found next belongs to this try and not
    // to the loop.
    typePin(kPin);
    EXPECT_EQ(lastMessage(), locked);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});

    // The wait is over: the right PIN signs in.
    backend->sql("DELETE FROM auth_pin_throttle");
    typePin(kPin);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/home"});
}

TEST_F(PinSignInTest, ATerminalSignedInBeforeIsNotKeptOutByStrangers)
{
    QCoro::waitFor(SecureStorage::saveMobile(kPhone));
    Router::instance().offAll("/login");
    typePin(kPin);
    ASSERT_EQ(Router::instance().paths(), QStringList{"/home"});
    const QString token = storedValues().value("device_token");
    ASSERT_FALSE(token.isEmpty());
    // A sign-out removes the session but must keep the device token, by which the backend knows
    // this terminal at the next sign-in.
    QCoro::waitFor(signOutMember(LoginService(BackendClient::instance())));
    ASSERT_EQ(storedValues().value("device_token"), token) << "signing out keeps the terminal known";

    // Anyone who read the phone off a receipt tries PINs until the phone's count is spent.
    test::TestHttp stranger(backend->url(), backend->anonKey());
    HttpResult answer;
    // These posts carry no device token, so they count as coming from an unknown terminal. The
    // loop ends at the first 429, and 20 tries bound it.
    for (int i = 0; i < 20 && answer.status != 429; ++i)
        answer = stranger.post("/functions/v1/login_with_pin", {{"mobile_number", kPhone}, {"pin", "111111"}});
    ASSERT_EQ(answer.status, 429);

    // This terminal's member still signs in with the right PIN.
    Messenger::instance().clearHistory();
    typePin(kPin);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/home"}) << Messenger::instance().history().join(" | ").toStdString();
    // The second sign-in goes on with the same token instead of being given a new one.
    EXPECT_EQ(storedValues().value("device_token"), token);
}

TEST_F(PinSignInTest, PinEntryTakesSixDigitsAndNothingElse)
{
    QCoro::waitFor(SecureStorage::saveMobile(kPhone));
    Router::instance().offAll("/login");
    auto *controller = ControllerRegistry::instance().find<LoginController>();
    // The stored phone is read in asynchronously. With it there, the login() call below can only
    // stop for the short PIN, not for a missing phone.
    ASSERT_TRUE(waitUntil([&] { return !controller->mobile().isEmpty(); }));
    // Two digits at once are refused whole, not cut to one. The fourth key is an Arabic-Indic
    // digit, which Unicode counts as a digit but the PIN entry does not take.
    for (const char *key : {"a", "12", "", "٣", " "})
        controller->addPinDigit(QString::fromUtf8(key));
    EXPECT_EQ(controller->pin(), "");
    controller->addPinDigit("4");
    controller->addPinDigit("8");
    // Removes the last digit only: 4 and 8 become 4.
    controller->deletePinDigit();
    EXPECT_EQ(controller->pin(), "4");
    QCoro::waitFor(controller->login()); // fewer than six digits never reach the backend
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
}

TEST_F(PinSignInTest, AnInactiveMemberIsToldSoAndStaysSignedOut)
{
    QCoro::waitFor(SecureStorage::saveMobile(kPhone));
    // Keyed, as every PIN set today is: a deactivated member whose PIN predates
    // keys is not even checked.
    test::setKeyedMemberPin(*backend, member, kPin);
    // Comes after the PIN is set, so the member has a right PIN and only the inactive state stands
    // in the way. That is why the message speaks of the account, not of a wrong PIN.
    backend->sql("UPDATE store_members SET is_active = 0 WHERE id = ?", {member.memberId});
    Router::instance().offAll("/login");
    typePin(kPin);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    EXPECT_EQ(Messenger::instance().history().last(),
              QCoreApplication::translate("orvek::LoginController", "account_inactive_no_stores"));
    EXPECT_FALSE(storedValues().contains("access_token"));
}

} // namespace
} // namespace orvek::test

namespace orvek::test {
namespace {

// Home's first frame shows the store's own clock and currency: the sign-in has the
// store's settings in before it goes there, and a sign-in to another store on the
// same device replaces them whole.
TEST_F(PinSignInTest, HomeOpensWithTheSignedInStoresSettingsAlreadyIn)
{
    // The two stores get different countries, so a setting left over from the other store shows up
    // as the wrong symbol or time zone.
    backend->addStoreDefaults(member.storeId, "SA");
    const test::TestBackend::Member indian = backend->createStoreWithMember("Kochi Shop", "+919876500000");
    backend->addStoreDefaults(indian.storeId, "IN");
    test::setMemberPin(*backend, indian, "135790");
    auto *localisation = ControllerRegistry::instance().put(new LocalisationController(std::make_unique<LocalisationServices>(&BackendClient::instance())), true);
    QCoro::waitFor(localisation->loadCountries());

    // What home would show at the moment it is reached: the settings as the controller holds them,
    // and an amount formatted by the shared helpers.
    struct AtHome
    {
        QString symbol, zone, shownMoney;
    };
    std::vector<AtHome> seen;
    // Reads the values inside the path change itself. Read after typePin() returns, settings that
    // came in late would pass unnoticed.
    QObject::connect(&Router::instance(), &Router::currentPathChanged, localisation, [&] {
        if (Router::instance().currentPath() == QLatin1String("/home"))
            seen.push_back({localisation->currencySymbol(), localisation->timeZone(), getCurrencySymbol() + formatCurrency(0)});
    });
    // The third sign-in goes back to the first store, so the change is checked in both directions.
    // The money shown is the symbol followed by a formatted zero, as in ₹ and 0.00.
    const struct
    {
        const char *phone;
        const char *pin;
        AtHome expected;
    } signIns[] = {{kPhone, kPin, {QStringLiteral("ر.س."), QStringLiteral("Asia/Riyadh"), QStringLiteral("ر.س.0.00")}},
                   {"+919876500000", "135790", {QStringLiteral("₹"), QStringLiteral("Asia/Kolkata"), QStringLiteral("₹0.00")}},
                   {kPhone, kPin, {QStringLiteral("ر.س."), QStringLiteral("Asia/Riyadh"), QStringLiteral("ر.س.0.00")}}};
    for (const auto &signIn : signIns) {
        SCOPED_TRACE(signIn.phone);
        QCoro::waitFor(SecureStorage::saveMobile(QString::fromLatin1(signIn.phone)));
        // Drops what the sign-in before recorded, so seen[0] is the first arrival home of this
        // one.
        seen.clear();
        Router::instance().offAll("/login");
        typePin(QString::fromLatin1(signIn.pin));
        // Stops the test here if home was not reached, since seen[0] may not be read from an empty
        // vector.
        ASSERT_FALSE(seen.empty()) << "home reached";
        EXPECT_EQ(seen[0].symbol, signIn.expected.symbol);
        EXPECT_EQ(seen[0].zone, signIn.expected.zone);
        EXPECT_EQ(seen[0].shownMoney, signIn.expected.shownMoney);
    }
}

} // namespace
} // namespace orvek::test
