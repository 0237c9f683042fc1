// Wrong PINs against the store's phone, which every receipt prints: a stranger
// must not keep the shop's known terminals out, nor one known terminal
// another, and no one may guess a PIN.
#include "backend/signin/signin_backend_fixture.h"
#include "backend/signin/terminal_sign_ins.h"

#include "backend/auth/pin_attempts.h"
#include "backend/auth/sign_in_gate.h"
#include "backend/db/database.h"
#include "backend/schema/migrator.h"
#include "support/outbox.h"

#include <QTemporaryDir>

#include <deque>

namespace orvek::test {
namespace {

using json = nlohmann::ordered_json;
namespace auth = backend::auth;
using std::chrono::seconds;

// Ties the terminal helper to the fixture's client and phone. Tokens live in the Terminal objects,
// so a helper made anew for each call loses nothing.
class SignInGateTest : public SigninBackendTest
{
protected:
    // Must stay the number SetUp gives the fixture's member, or no sign-in here finds that member.
    static constexpr auto kPhone = "+919876543210";

    TerminalSignIns terminals() const { return TerminalSignIns(*http, kPhone); }
    HttpResult signInAt(Terminal &terminal, const std::string &pin) { return terminals().signInAt(terminal, pin); }
    // A terminal where the member has signed in.
    Terminal knownTerminal() { return terminals().knownTerminal(kPin); }
    int wrongPinsUntilWait(Terminal &terminal) { return terminals().wrongPinsUntilWait(terminal); }
};

TEST_F(SignInGateTest, StrangersCannotKeepAKnownTerminalOutNorGuessFreely)
{
    // Small counts with an hour to regain a try, so none comes back while the test runs. Five for
    // unknown terminals and four for a known one tell by the number which count was hit. The count
    // per caller is set high because all requests here come from one client and would otherwise
    // share it.
    auth::setPinThrottlePolicy({.newTerminals = {5, seconds(3600)},
                                .knownTerminal = {4, seconds(3600)},
                                .newTerminalsPerCaller = {1000, seconds(1)}});
    struct Case
    {
        const char *name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"strangers use up the phone's count; the known terminal's member still signs in",
         [this] {
             Terminal counter = knownTerminal();
             Terminal stranger;
             // Five wrong PINs are answered with 401 and the sixth with 429, so the helper returns
             // 5.
             EXPECT_EQ(wrongPinsUntilWait(stranger), 5);
             Terminal otherStranger;
             // Even the right PIN is refused here, because the wait is decided by the used-up
             // count and not by the PIN.
             EXPECT_EQ(signInAt(otherStranger, kPin).status, 429) << "unknown terminals share one count";
             EXPECT_EQ(signInAt(counter, kPin).status, 200);
         }},
        {"a forged token or one of another phone counts as a stranger",
         [this] {
             Terminal forged{"not-a-token"};
             // An unknown token gets no count of its own: its five wrong PINs come off the phone's
             // count, which leaves the next stranger waiting.
             EXPECT_EQ(wrongPinsUntilWait(forged), 5);
             Terminal stranger;
             EXPECT_EQ(signInAt(stranger, kPin).status, 429);
         }},
        {"a known terminal's own wrong PINs make it wait, and no other",
         [this] {
             Terminal counter = knownTerminal();
             Terminal kitchen = knownTerminal();
             EXPECT_EQ(wrongPinsUntilWait(counter), 4);
             EXPECT_EQ(signInAt(counter, kPin).status, 429) << "while it waits no PIN is checked";
             EXPECT_EQ(signInAt(kitchen, kPin).status, 200);
             Terminal fresh;
             // A terminal without a token draws on the phone's count, which the four wrong PINs at
             // the counter left alone.
             EXPECT_EQ(signInAt(fresh, kPin).status, 200);
         }},
        {"a right PIN gives no wrong PINs back",
         [this] {
             Terminal counter = knownTerminal();
             for (int i = 0; i < 3; ++i)
                 EXPECT_EQ(signInAt(counter, "000000").status, 401);
             EXPECT_EQ(signInAt(counter, kPin).status, 200);
             // Three wrong PINs came before the right one, so one more fills the count of four.
             // Had the right PIN cleared the count, this would be 4, and anyone with a valid PIN
             // could go on guessing for other members.
             EXPECT_EQ(wrongPinsUntilWait(counter), 1);
         }},
        {"the known terminals' wrong PINs together keep no other known terminal out",
         [this] {
             Terminal counter = knownTerminal();
             // Three terminals with four wrong PINs each make twelve, more than either limit, so a
             // count shared by the known terminals or with strangers would show up below.
             for (int i = 0; i < 3; ++i) {
                 Terminal terminal = knownTerminal();
                 EXPECT_EQ(wrongPinsUntilWait(terminal), 4);
             }
             EXPECT_EQ(signInAt(counter, kPin).status, 200);
             Terminal stranger;
             EXPECT_EQ(signInAt(stranger, kPin).status, 200) << "and strangers do not touch them";
         }},
        {"more terminals than a member may hold buy no more wrong PINs",
         [this] {
             std::vector<Terminal> held;
             for (int i = 0; i < auth::SignInGate::kMaxTerminalsPerMember; ++i) {
                 held.push_back(knownTerminal());
                 // Fills the count of each held terminal, so whichever one is taken over has no
                 // tries left to hand on.
                 EXPECT_EQ(wrongPinsUntilWait(held.back()), 4);
             }
             // Its token takes over the one unused for longest, with what that counted.
             Terminal oneMore = knownTerminal();
             // Zero means the very first wrong PIN is told to wait: the new token inherited a full
             // count of four.
             EXPECT_EQ(wrongPinsUntilWait(oneMore), 0);
             // A 401 instead of a 429 shows that the old token no longer leads to its full count,
             // but to the phone's, which still has room.
             EXPECT_EQ(signInAt(held.front(), "000000").status, 401) << "the token taken over is a stranger's now";
             EXPECT_EQ(backend->sql("SELECT count(*) AS n FROM auth_sign_in_devices").front()["n"],
                       auth::SignInGate::kMaxTerminalsPerMember);
         }},
        {"a PIN reset proven by the phone opens the phone's count again",
         [this] {
             Terminal stranger;
             EXPECT_EQ(wrongPinsUntilWait(stranger), 5);
             ASSERT_EQ(http->post("/functions/v1/send_reset_otp", {{"mobile_number", kPhone}}).status, 200);
             const HttpResult verified = http->post(
                 "/functions/v1/verify_reset_otp",
                 {{"mobile_number", kPhone}, {"otp", lastOutboxCode(backend->dataDir(), kPhone, "reset_pin")}});
             ASSERT_EQ(verified.status, 200) << verified.body.toStdString();
             // A client of its own carries the reset session, so the shared one that the terminals
             // sign in through stays without a token.
             auto owner = backend->anonymousClient();
             owner->setToken(QString::fromStdString(verified.json()["access_token"].get<std::string>()));
             ASSERT_EQ(owner->post("/functions/v1/resetPin", {{"new_pin", "135246"}}).status, 200);
             EXPECT_EQ(signInAt(stranger, "135246").status, 200);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with empty counts, no known terminals and the usual PIN. The last
        // needs restoring because the reset case changes it to 135246, and the order of cases
        // should not matter.
        backend->sql("DELETE FROM auth_pin_throttle");
        backend->sql("DELETE FROM auth_sign_in_devices");
        setMemberPin(*backend, member, kPin);
        c.run();
    }
}

TEST_F(SignInGateTest, TheTokenIsBoundToThePhoneAndTheMemberAndKeptOnlyAsAHash)
{
    Terminal counter = knownTerminal();
    const auto rows = backend->sql("SELECT token_hash, phone, member_id FROM auth_sign_in_devices");
    ASSERT_EQ(rows.size(), 1u);
    // The phone is stored as digits only, without the plus it was sent with.
    EXPECT_EQ(rows[0]["phone"], "919876543210");
    EXPECT_EQ(rows[0]["member_id"], member.memberId);
    EXPECT_NE(rows[0]["token_hash"], counter.token);
    // Signing in again on the same terminal keeps its token.
    const std::string first = counter.token;
    EXPECT_EQ(signInAt(counter, kPin).status, 200);
    EXPECT_EQ(counter.token, first);
    EXPECT_EQ(backend->sql("SELECT count(*) AS n FROM auth_sign_in_devices").front()["n"], 1);
}

// The buckets themselves, over days of attempts at every second they allow:
// no 24 hours ever let more than the bound through.
TEST(PinBucketBound, NoDayLetsMoreThanItsBoundThrough)
{
    // Declared before the database so that it is destroyed after it; the file is closed before its
    // directory is removed. Migrating comes next, since the attempt counts are kept in tables.
    QTemporaryDir dir;
    backend::db::Database db((dir.path() + "/gate.sqlite").toStdString());
    backend::schema::migrate(db);
    // Taken from the shipped defaults, so changing a default policy makes the bounds below fail
    // until they are worked out again.
    const auto defaults = auth::PinThrottlePolicy{};
    const struct
    {
        const char *name;
        auth::PinBucket rule;
        std::int64_t bound;
    } cases[] = {{"new terminals, per phone", defaults.newTerminals, 100},
                 {"one known terminal", defaults.knownTerminal, 106},

                 {"a burst of one", {1, seconds(60)}, 1441}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rule.dailyBound(), c.bound);
        // A bucket name for each case keeps their counts apart in the one database.
        const std::string bucket = std::string("test:") + c.name;
        std::deque<std::int64_t> lastDay; // the times of the wrong PINs let through within 24 hours
        std::size_t most = 0;
        const std::int64_t start = 1'700'000'000;
        // Time is passed in as a number, so three days run without waiting. They reach past the
        // opening burst into the steady rate.
        for (std::int64_t now = start; now < start + 3 * 86400; ++now) {
            // An attacker tries again the moment the backend allows.
            if (const std::int64_t wait = auth::pinRetryAfter(db, bucket, c.rule, now); wait > 0) {
                // The loop's own increment adds the last second: a wait of 60 moves on by 59 here
                // and lands exactly 60 later.
                now += wait - 1;
                continue;
            }
            auth::recordPinFailure(db, bucket, c.rule, now);
            lastDay.push_back(now);
            // An attempt exactly 24 hours old is dropped. The queue cannot run empty, as the
            // current time was just added.
            while (lastDay.front() <= now - 86400)
                lastDay.pop_front();
            most = std::max(most, lastDay.size());
        }
        // The bound counts both ends of a closed day; a day open at one end holds one fewer.
        EXPECT_LE(std::int64_t(most), c.bound);
        EXPECT_GE(std::int64_t(most), c.bound - 1);
    }
}

} // namespace
} // namespace orvek::test
