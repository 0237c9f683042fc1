// The shop's own staff, former staff and anonymous callers against the
// sign-in: none of them keeps another member's terminal out, pushes its token
// out or holds the till's sales up.
#include "../bills/bill_fixture.h"
#include "backend/signin/terminal_sign_ins.h"

#include "backend/auth/pin_attempts.h"
#include "backend/auth/sign_in_gate.h"
#include "support/signin_seed.h"
#include "support/wait_until.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using namespace orvek::test;
namespace auth = orvek::backend::auth;
using std::chrono::seconds;

namespace {

constexpr auto kOwnerPin = "482916";
// The first test gives this burst to newTerminals, the count that terminals without a valid token
// share on one phone. kTerminalBurst is the count a known terminal has to itself.
constexpr int kPhoneBurst = 10;
constexpr int kTerminalBurst = 10;

struct Cashier
{
    // Empty when creating the member failed.
    std::string id;
    std::string pin;
};

class HostileSignIns : public BillFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below need its backend, shop and client.
        BillFixture::SetUp();
        anonymous = backend.anonymousClient();
        setMemberPin(backend, shop, kOwnerPin);
        // Every cashier gets this one role, whose single permission is selling.
        cashierRole = makeRole(backend, shop.storeId, {"pos.sale"});
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may have left the lane held, so it is released
        // here.
        backend.backend().holdStrangerSignIns(false);
        // The policy is set through a free function and outlives the fixture. An empty one brings
        // the defaults back, so later tests do not inherit these bursts.
        auth::setPinThrottlePolicy({});
    }

    TerminalSignIns terminals() const { return TerminalSignIns(*anonymous, shop.phone); }
    // The terminal is taken by reference because a sign-in can leave a new token in it, which the
    // cases compare later. Calls without a phone use the shop's.
    HttpResult signInAt(Terminal &terminal, const std::string &pin, const std::string &phone = {})
    {
        return terminals().signInAt(terminal, pin, phone);
    }
    Terminal knownTerminal(const std::string &pin) { return terminals().knownTerminal(pin); }
    int wrongPinsUntilWait(Terminal &terminal) { return terminals().wrongPinsUntilWait(terminal, 100); }
    Cashier addCashier()
    {
        // The first cashier gets 610007 and the second 610014: six digits, different for each
        // cashier and never the owner's. The counter raised here also numbers the display name
        // below.
        const std::string pin = std::to_string(610000 + ++cashiers * 7);
        const HttpResult made = http->post("/rest/v1/rpc/create_store_member",
                                           {{"p_display_name", "Cashier " + std::to_string(cashiers)},
                                            {"p_store_role_id", cashierRole},
                                            {"p_pin", pin}});
        // An ASSERT returns nothing and so cannot stand in a function with a result. The failure
        // is recorded here and the id falls back to empty.
        EXPECT_EQ(made.status, 200) << made.body.toStdString();
        return {made.json().is_string() ? made.json().get<std::string>() : std::string(), pin};
    }
    // The whole member is sent although only is_active is of interest; the role is repeated so
    // that it stays the same.
    HttpResult setActive(const Cashier &cashier, bool active)
    {
        return http->post("/functions/v1/update_member_info", {{"member_id", cashier.id},
                                                               {"display_name", "Cashier"},
                                                               {"store_role_id", cashierRole},
                                                               {"code", ""},
                                                               {"is_active", active}});
    }
    std::int64_t terminalsOf(const std::string &memberId)
    {
        // Revoked rows are counted too, so zero means the rows are gone and not merely ended.
        return backend.sql("SELECT count(*) AS n FROM auth_sign_in_devices WHERE member_id = ?", {memberId})
            .front()["n"]
            .get<std::int64_t>();
    }
    // Sent without waiting, from the terminal's own client: each holds only six
    // connections at once.
    QNetworkReply *send(QNetworkAccessManager &from, const QString &path, const Json &body,
                        const std::string &token = {})
    {
        // Nothing is waited for here; the request moves on while waitUntil runs. The caller owns
        // the reply, but Qt also makes it a child of the manager, so the reply has to be destroyed
        // before the manager.
        QNetworkRequest request(QUrl(backend.url().toString() + path));
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        // Without a member's token the public key is the bearer as well, which is how an anonymous
        // caller looks.
        request.setRawHeader("Authorization",
                             "Bearer " + (token.empty() ? backend.anonKey().toUtf8() : QByteArray::fromStdString(token)));
        request.setRawHeader("Content-Type", "application/json");
        return from.post(request, QByteArray::fromStdString(body.dump()));
    }
    static int statusOf(QNetworkReply &reply)
    {
        // Gives 0 while no status has arrived or when the connection failed, so a missing answer
        // cannot pass for a real one.
        return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    static void allowStrangersInFlight(int perCaller)
    {
        // Starts from the policy in force, so the bursts the running case relies on are kept.
        auth::PinThrottlePolicy policy = auth::pinThrottlePolicy();
        policy.strangerSignInsPerCaller = perCaller;
        auth::setPinThrottlePolicy(policy);
    }

    std::unique_ptr<TestHttp> anonymous;
    std::string cashierRole;
    // Not reset between the cases, which share one store, so PINs and names do not repeat.
    int cashiers = 0;
    // Kept apart from the tills' client so that strangers' waiting requests cannot use up the
    // connections a sale needs; a delay would then come from the client and not from the backend.
    QNetworkAccessManager strangersClient;
    QNetworkAccessManager tillsClient;
};

TEST_F(HostileSignIns, NobodyKeepsAnotherMembersTerminalOutOrHoldsTheSalesUp)
{
    struct Case
    {
        const char *name;
        // A failed ASSERT inside leaves only this function, so the remaining cases still run.
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"a former member's tokens count as a stranger's and keep no known terminal out",
         [this] {
             // The owner's and the colleague's terminals get their tokens first, while the
             // strangers' count is still unused.
             Terminal counter = knownTerminal(kOwnerPin);
             const Cashier colleague = addCashier();
             Terminal colleagues = knownTerminal(colleague.pin);
             const Cashier leaver = addCashier();
             std::vector<Terminal> left;
             // Four tokens tell a shared count from separate ones: separate counts would let 40
             // wrong PINs through, a shared one lets 10.
             for (int i = 0; i < 4; ++i)
                 left.push_back(knownTerminal(leaver.pin));
             ASSERT_EQ(http->del(QString::fromStdString("/rest/v1/store_members?id=eq." + leaver.id)).status, 204);
             // Removing the member removes the rows of its terminals as well, so its old tokens
             // match nothing.
             EXPECT_EQ(terminalsOf(leaver.id), 0);
             int wrong = 0;
             // The first terminal uses up all ten and the other three are told to wait at once: 10
             // + 0 + 0 + 0.
             for (Terminal &terminal : left)
                 wrong += wrongPinsUntilWait(terminal);
             EXPECT_EQ(wrong, kPhoneBurst) << "all four share the strangers' count";
             // By now strangers on this phone have to wait, so a 200 here comes from the
             // terminal's own token.
             EXPECT_EQ(signInAt(counter, kOwnerPin).status, 200);
             EXPECT_EQ(signInAt(colleagues, colleague.pin).status, 200);
         }},
        {"a member's wrong PINs on every terminal of theirs keep nobody else's out",
         [this] {
             Terminal counter = knownTerminal(kOwnerPin);
             const Cashier colleague = addCashier();
             Terminal colleagues = knownTerminal(colleague.pin);
             const Cashier cashier = addCashier();
             for (int i = 0; i < 4; ++i) {
                 Terminal own = knownTerminal(cashier.pin);
                 // Each known terminal has a count of its own, so the cashier gets 4 times 10
                 // wrong PINs in all.
                 EXPECT_EQ(wrongPinsUntilWait(own), kTerminalBurst);
             }
             EXPECT_EQ(signInAt(counter, kOwnerPin).status, 200);
             EXPECT_EQ(signInAt(colleagues, colleague.pin).status, 200);
             // This terminal has no token and depends on the strangers' count. It gets in, so none
             // of those 40 were charged there.
             Terminal stranger;
             EXPECT_EQ(signInAt(stranger, kOwnerPin).status, 200) << "nor the strangers' count";
         }},
        {"a deactivated member's tokens end, and stay ended once the member is back",
         [this] {
             const Cashier cashier = addCashier();
             Terminal till = knownTerminal(cashier.pin);
             // Copied now because a later sign-in may replace the token in the terminal.
             const std::string issued = till.token;
             ASSERT_EQ(setActive(cashier, false).status, 200);
             const HttpResult inactive = signInAt(till, cashier.pin);
             EXPECT_EQ(inactive.status, 200);
             // The right PIN of an inactive member is answered with 200, so the status does not
             // tell; what is missing is the access token.
             EXPECT_TRUE(inactive.json()["access_token"].is_null());
             EXPECT_EQ(wrongPinsUntilWait(till), kPhoneBurst) << "its wrong PINs are a stranger's";
             // The wrong PINs above used up the strangers' count. Without this, the terminal, now
             // a stranger itself, would be told to wait instead of signing in.
             backend.sql("DELETE FROM auth_pin_throttle");
             ASSERT_EQ(setActive(cashier, true).status, 200);
             EXPECT_EQ(signInAt(till, cashier.pin).status, 200);
             // Had the old token come back to life with the member, the terminal would have kept
             // it.
             EXPECT_NE(till.token, issued) << "the terminal earned a new token";
         }},
        {"a member the owner signs out of every terminal: sessions end, tokens count as strangers'",
         [this] {
             const Cashier cashier = addCashier();
             Terminal till;
             // The whole answer is kept for its access token, the session that has to end below.
             const HttpResult signedIn = signInAt(till, cashier.pin);
             ASSERT_EQ(signedIn.status, 200);
             Terminal counter = knownTerminal(kOwnerPin);
             TestHttp asCashier(backend.url(), backend.anonKey());
             asCashier.setToken(QString::fromStdString(signedIn.json()["access_token"].get<std::string>()));
             // Shows that the session works beforehand, so the 401 after the sign-out can only
             // come from the sign-out.
             ASSERT_EQ(asCashier.get("/rest/v1/products?select=id").status, 200);
             const HttpResult signedOut = http->post("/functions/v1/sign_out_member", {{"member_id", cashier.id}});
             ASSERT_EQ(signedOut.status, 200) << signedOut.body.toStdString();
             EXPECT_EQ(asCashier.get("/rest/v1/products?select=id").status, 401);
             EXPECT_EQ(wrongPinsUntilWait(till), kPhoneBurst) << "a revoked token is a stranger's";
             EXPECT_EQ(signInAt(counter, kOwnerPin).status, 200) << "the owner's own terminal is untouched";
             // Signing out may leave the rows in place with revoked_at set, so only those still
             // live are counted.
             EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM auth_sign_in_devices WHERE member_id = ? AND "
                                   "revoked_at IS NULL",
                                   {cashier.id})
                           .front()["n"],
                       0);
         }},
        {"a member who signs in often pushes out nobody else's token",
         [this] {
             // The owner's token is the oldest here. A limit counted over the whole store and
             // dropping the oldest first would drop this one.
             Terminal counter = knownTerminal(kOwnerPin);
             const Cashier cashier = addCashier();
             // Each round is a new terminal, so each asks for a token of its own.
             for (int i = 0; i < 51; ++i)
                 knownTerminal(cashier.pin);
             EXPECT_LE(terminalsOf(cashier.id), auth::SignInGate::kMaxTerminalsPerMember);
             Terminal stranger;
             // Uses up the strangers' count on purpose: after this the counter gets in only if its
             // token still counts.
             EXPECT_EQ(wrongPinsUntilWait(stranger), kPhoneBurst);
             EXPECT_EQ(signInAt(counter, kOwnerPin).status, 200) << "the counter is still a known terminal";
         }},
        {"a terminal members take turns at keeps one token for each of them",
         [this] {
             const Cashier cashier = addCashier();
             Terminal shared = knownTerminal(kOwnerPin);
             // The set starts with the owner's first token, and three turns add two each: 1 + 3 *
             // 2 = 7 if none repeats.
             std::set<std::string> tokens{shared.token};
             for (int turn = 0; turn < 3; ++turn) {
                 ASSERT_EQ(signInAt(shared, cashier.pin).status, 200);
                 tokens.insert(shared.token);
                 ASSERT_EQ(signInAt(shared, kOwnerPin).status, 200);
                 tokens.insert(shared.token);
             }
             EXPECT_EQ(tokens.size(), 7u) << "each turn hands the terminal the member's own token anew";
             // Seven tokens were handed out, but there is still one row for each member, so a new
             // token replaces the member's previous one at this terminal.
             EXPECT_EQ(terminalsOf(shop.memberId), 1);
             EXPECT_EQ(terminalsOf(cashier.id), 1);
         }},
        {"a caller trying new phones is slowed after its burst, a known terminal beside it is not",
         [this] {
             // Replaces the loop's policy for this case: the caller's burst drops from 1000 to 5,
             // which makes it the limit reached first.
             auth::setPinThrottlePolicy({.newTerminals = {kPhoneBurst, seconds(3600)},
                                         .knownTerminal = {kTerminalBurst, seconds(3600)},
                                         .newTerminalsPerCaller = {5, seconds(3600)}});
             Terminal counter = knownTerminal(kOwnerPin);
             // A different phone each time, so no phone's count gets past one and only the
             // caller's fills up.
             for (int i = 0; i < 5; ++i) {
                 Terminal stranger;
                 EXPECT_EQ(signInAt(stranger, "123456", "+9170000000" + std::to_string(i)).status, 401);
             }
             Terminal next;
             // The sixth attempt, on yet another new phone. It is told to wait before its PIN is
             // judged wrong.
             const HttpResult slowed = signInAt(next, "123456", "+917000000099");
             EXPECT_EQ(slowed.status, 429);
             EXPECT_GT(slowed.json()["retry_after"].get<int>(), 0);
             // The same caller with a wrong PIN gets 401 and not 429: the PIN was checked.
             EXPECT_EQ(signInAt(counter, "000000").status, 401) << "its own count, not the caller's";
             EXPECT_EQ(signInAt(counter, kOwnerPin).status, 200);
         }},
        {"strangers on ever-new phones beside a stream of sales: the sales go through meanwhile",
         [this] {
             allowStrangersInFlight(8); // every one of them waits on the lane, none is told to wait
             // Held before the first stranger is sent, or some could be answered before the sales
             // begin.
             backend.backend().holdStrangerSignIns(true);
             std::vector<std::unique_ptr<QNetworkReply>> strangers;
             for (int i = 0; i < 8; ++i)
                 strangers.emplace_back(send(strangersClient, "/functions/v1/login_with_pin",
                                             {{"mobile_number", "+9180000000" + std::to_string(i)}, {"pin", "123456"}}));
             // One sign-in is at the front of the lane and the others queue behind it, so the
             // number held is 1 and not 8.
             ASSERT_TRUE(waitUntil([&] { return backend.backend().heldStrangerSignIns() == 1; }));
             const auto billsBefore = count("bills");
             for (int sale = 0; sale < 5; ++sale) {
                 std::unique_ptr<QNetworkReply> sold(send(tillsClient, "/functions/v1/create_bill_and_render",
                                                          saleBody(Json::array({item(kTea, "Masala Tea", 1, 10.0)}),
                                                                   10.0, 0.0),
                                                          shop.accessToken));
                 // The sale has to finish while the lane is still held, since nothing releases it
                 // until after the loop.
                 ASSERT_TRUE(waitUntil([&] { return sold->isFinished(); })) << "sale " << sale << " waits on a sign-in";
                 EXPECT_EQ(statusOf(*sold), 200) << sold->readAll().left(300).toStdString();
             }
             EXPECT_EQ(count("bills"), billsBefore + 5);
             // The strangers have not moved, so the sales went past them and did not merely follow
             // them.
             EXPECT_EQ(backend.backend().heldStrangerSignIns(), 1);
             for (const auto &stranger : strangers)
                 EXPECT_FALSE(stranger->isFinished());
             backend.backend().holdStrangerSignIns(false);
             ASSERT_TRUE(waitUntil([&] {
                 return std::all_of(strangers.begin(), strangers.end(), [](const auto &r) { return r->isFinished(); });
             }));
             // With the bound raised to 8 none is turned away with 429; each gets its PIN checked
             // and refused.
             for (const auto &stranger : strangers)
                 EXPECT_EQ(statusOf(*stranger), 401);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The phone and terminal counts are small and recover over an hour, far longer than a case
        // takes, so the expected numbers stay exact. The caller's count is made wide so that it
        // does not interfere.
        auth::setPinThrottlePolicy({.newTerminals = {kPhoneBurst, seconds(3600)},
                                    .knownTerminal = {kTerminalBurst, seconds(3600)},
                                    .newTerminalsPerCaller = {1000, seconds(1)}});
        // The cases share one database. Counts or tokens left by one would change how many tries
        // the next one gets.
        backend.sql("DELETE FROM auth_pin_throttle");
        backend.sql("DELETE FROM auth_sign_in_devices");
        c.run();
    }
}

// Strangers trying wrong PINs for ever-new phones, each from a connection of
// its own, while their lane is held: past the caller's bound they are told to
// wait at once, and the owner's terminal, which keeps its token, signs in ahead
// of every one still waiting.
TEST_F(HostileSignIns, AKnownTerminalSignsInWhileStrangersHammerWrongPins)
{
    // Phone and caller counts are set wide, which leaves the bound on sign-ins in flight as the
    // one thing that can answer 429 here.
    auth::setPinThrottlePolicy({.newTerminals = {1000, seconds(1)},
                                .knownTerminal = {kTerminalBurst, seconds(3600)},
                                .newTerminalsPerCaller = {1000, seconds(1)}});
    // The policy set above does not name this field, so a default policy holds the same value.
    const int bound = auth::PinThrottlePolicy().strangerSignInsPerCaller;
    // Done before the lane is held: the terminal's first sign-in has no token yet and would be
    // stuck in it.
    Terminal counter = knownTerminal(kOwnerPin);
    backend.backend().holdStrangerSignIns(true);
    constexpr int kStrangers = 12;
    // Declared before the replies because locals are destroyed in reverse order, and each reply
    // has to go before the manager that is its parent.
    std::vector<std::unique_ptr<QNetworkAccessManager>> strangersClients;
    std::vector<std::unique_ptr<QNetworkReply>> strangers;
    for (int i = 0; i < kStrangers; ++i) {
        // One manager each, since twelve requests from a single one would pass its six connections
        // and partly wait in the client.
        strangersClients.push_back(std::make_unique<QNetworkAccessManager>());
        strangers.emplace_back(send(*strangersClients.back(), "/functions/v1/login_with_pin",
                                    {{"mobile_number", "+9181000000" + std::to_string(i)}, {"pin", "123456"}}));
    }
    const auto answered = [&] {
        return int(std::count_if(strangers.begin(), strangers.end(), [](const auto &r) { return r->isFinished(); }));
    };
    // Those past the bound are answered although the lane is held, so they were turned away
    // without waiting in it.
    ASSERT_TRUE(waitUntil([&] { return answered() == kStrangers - bound; })) << "answered: " << answered();
    ASSERT_TRUE(waitUntil([&] { return backend.backend().heldStrangerSignIns() == 1; }));
    // Whoever has finished by now was turned away; those within the bound are still waiting.
    for (const auto &stranger : strangers)
        if (stranger->isFinished()) {
            EXPECT_EQ(statusOf(*stranger), 429);
            EXPECT_GT(Json::parse(stranger->readAll().toStdString(), nullptr, false).value("retry_after", 0), 0)
                << "told how long to wait, as a locked-out terminal is";
        }

    // The token makes this a known terminal. Without it the right PIN would queue behind the
    // strangers.
    std::unique_ptr<QNetworkReply> owner(send(tillsClient, "/functions/v1/login_with_pin",
                                              {{"mobile_number", shop.phone},
                                               {"pin", kOwnerPin},
                                               {"device_token", counter.token}}));
    ASSERT_TRUE(waitUntil([&] { return owner->isFinished(); })) << "the owner's sign-in waits behind the strangers'";
    EXPECT_EQ(statusOf(*owner), 200);
    // The same number as before the owner's sign-in, so no stranger was let through to make room.
    EXPECT_EQ(answered(), kStrangers - bound) << "the owner went ahead of every stranger still waiting";
    EXPECT_EQ(backend.backend().heldStrangerSignIns(), 1);

    backend.backend().holdStrangerSignIns(false);
    ASSERT_TRUE(waitUntil([&] { return answered() == kStrangers; }));
    // The ones turned away keep their 429, so the 401s are exactly those that waited in the lane.
    EXPECT_EQ(std::count_if(strangers.begin(), strangers.end(), [](const auto &r) { return statusOf(*r) == 401; }),
              bound)
        << "those within the bound had their PINs checked";
    // The bound counts sign-ins in flight, not past ones: with all of them answered, a new one is
    // taken again.
    Terminal next;
    EXPECT_EQ(signInAt(next, "123456", "+918100000099").status, 401) << "answered, the caller may try again";
}

// Which lane a sign-in goes to: a terminal's token makes it a known terminal
// only with the phone its member signed in with, while the token is live.
TEST_F(HostileSignIns, ADeviceTokenMakesAKnownTerminalOnlyForThePhoneItWasIssuedFor)
{
    // The counts for strangers are wide, so no case here is answered with a wait.
    auth::setPinThrottlePolicy({.newTerminals = {1000, seconds(1)},
                                .knownTerminal = {kTerminalBurst, seconds(3600)},
                                .newTerminalsPerCaller = {1000, seconds(1)}});
    constexpr auto kOtherPin = "731902";
    const TestBackend::Member otherShop = backend.createStoreWithMember("Other Shop");
    setMemberPin(backend, otherShop, kOtherPin);
    // The cases send the token as plain text and leave this terminal alone, so the token they
    // compare with stays the one first issued.
    const Terminal counter = knownTerminal(kOwnerPin);
    const Cashier leaver = addCashier();
    const Terminal leaversTill = knownTerminal(leaver.pin);
    // Ends the leaver's token but not the member, whose PIN still has to be right below.
    ASSERT_EQ(http->post("/functions/v1/sign_out_member", {{"member_id", leaver.id}}).status, 200);

    struct Case
    {
        const char *name;
        std::string phone;
        std::string pin;
        std::string token;
        // Which lane the sign-in should take. The PIN fits the phone in each row, so only the
        // token can decide it.
        bool known;
    };
    const Case cases[] = {
        {"its own phone", shop.phone, kOwnerPin, counter.token, true},
        {"another shop's phone", otherShop.phone, kOtherPin, counter.token, false},
        {"a token the backend never issued", shop.phone, kOwnerPin, "not-a-token-of-ours", false},
        {"a token its member was signed out of", shop.phone, leaver.pin, leaversTill.token, false},
    };
    int parked = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.backend().holdStrangerSignIns(true);
        // Both managers stand before the replies so that the replies are destroyed first.
        QNetworkAccessManager strangersOwn;
        QNetworkAccessManager terminalsOwn;
        // A known terminal's sign-in passes a stranger parked on the strangers' lane.
        std::unique_ptr<QNetworkReply> stranger;
        // The parked stranger shows that the lane is really held; a known terminal that finishes
        // meanwhile must have gone past it.
        if (c.known) {
            stranger.reset(send(strangersOwn, "/functions/v1/login_with_pin",
                                {{"mobile_number", "+9182000000" + std::to_string(++parked)}, {"pin", "123456"}}));
            ASSERT_TRUE(waitUntil([&] { return backend.backend().heldStrangerSignIns() == 1; }));
        }
        std::unique_ptr<QNetworkReply> signIn(send(
            terminalsOwn, "/functions/v1/login_with_pin",
            {{"mobile_number", c.phone}, {"pin", c.pin}, {"device_token", c.token}}));
        if (c.known) {
            ASSERT_TRUE(waitUntil([&] { return signIn->isFinished(); }));
            EXPECT_FALSE(stranger->isFinished());
        } else {
            // Here no stranger is parked, so the one sign-in held has to be this one.
            ASSERT_TRUE(waitUntil([&] { return backend.backend().heldStrangerSignIns() == 1; }))
                << "it went with the known terminals";
            EXPECT_FALSE(signIn->isFinished());
        }
        backend.backend().holdStrangerSignIns(false);
        // The stranger is null in the cases where none was parked.
        ASSERT_TRUE(waitUntil([&] { return signIn->isFinished() && (!stranger || stranger->isFinished()); }));
        EXPECT_EQ(statusOf(*signIn), 200) << "the PIN is right either way";
        const Json answer = Json::parse(signIn->readAll().toStdString(), nullptr, false);
        // A known terminal gets the same token back, while a sign-in treated as a stranger's must
        // not be answered with the token it sent.
        EXPECT_EQ(answer.value("device_token", std::string()) == c.token, c.known)
            << "a stranger earns a token of its own";
    }
}

} // namespace
