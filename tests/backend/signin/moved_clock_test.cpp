// The shop's clock set back after sign-in counted wrong PINs, sent a code or
// granted a PIN reset: what was stamped "later" than the clock now reads counts
// as made now, so no terminal waits longer than a count's own interval and no
// code or grant lives longer than its own lifetime.
#include "backend/signin/signin_backend_fixture.h"
#include "backend/signin/terminal_sign_ins.h"

#include "backend/auth/otp_store.h"
#include "backend/auth/pin_attempts.h"
#include "backend/functions/signup_functions.h"
#include "support/outbox.h"

#include <functional>

namespace orvek::test {
namespace {

namespace auth = backend::auth;
using std::chrono::seconds;

constexpr seconds kFortyFiveDays{45 * 24 * 3600};

class MovedClockTest : public SigninBackendTest
{
protected:
    TerminalSignIns terminals() const { return TerminalSignIns(*http, member.phone); }
    HttpResult signInAt(Terminal &terminal, const std::string &pin, const std::string &phone = {})
    {
        return terminals().signInAt(terminal, pin, phone);
    }
    void moveClock(seconds by) { backend->backend().moveClock(by); }

    // The wait a refusal names, after checking it is one.
    static std::int64_t retryAfterOf(const HttpResult &answer)
    {
        EXPECT_EQ(answer.status, 429) << answer.body.toStdString();
        return answer.json().value("retry_after", std::int64_t(-1));
    }
};

// Each case fills a count while the clock reads 45 days ahead, then sets it
// right: the terminal is told to wait at most one interval, and once that has
// passed on the clock its PIN is checked again.
TEST_F(MovedClockTest, WrongPinsCountedBeforeTheClockWentBackWaitNoLongerThanTheirInterval)
{
    // The shop's counts, but the caller's with an interval no test's run comes near.
    auth::PinThrottlePolicy policy;
    policy.newTerminalsPerCaller = {policy.newTerminalsPerCaller.burst, seconds(3600)};
    auth::setPinThrottlePolicy(policy);
    struct Case
    {
        const char *name;
        std::int64_t interval;
        // Fills the count ahead of the clock; gives the terminal that signs in afterwards.
        std::function<Terminal()> fill;
    };
    const std::vector<Case> cases = {
        {"the phone's count, shared by new terminals", policy.newTerminals.interval.count(),
         [this, policy] {
             Terminal stranger;
             EXPECT_EQ(terminals().wrongPinsUntilWait(stranger), policy.newTerminals.burst);
             return Terminal{};
         }},
        {"a known terminal's own count", policy.knownTerminal.interval.count(),
         [this, policy] {
             Terminal counter = terminals().knownTerminal(kPin);
             EXPECT_EQ(terminals().wrongPinsUntilWait(counter), policy.knownTerminal.burst);
             return counter;
         }},
        {"the caller's count over ever-new phones", policy.newTerminalsPerCaller.interval.count(),
         [this, policy] {
             for (int i = 0; i < policy.newTerminalsPerCaller.burst; ++i) {
                 Terminal stranger;
                 EXPECT_EQ(signInAt(stranger, "000000", "+9170000" + std::to_string(10000 + i)).status, 401);
             }
             return Terminal{};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend->sql("DELETE FROM auth_pin_throttle");
        backend->sql("DELETE FROM auth_sign_in_devices");
        Terminal terminal;
        moveClock(kFortyFiveDays);
        terminal = c.fill();
        moveClock(-kFortyFiveDays);

        const std::int64_t wait = retryAfterOf(signInAt(terminal, kPin));
        EXPECT_GT(wait, 0);
        EXPECT_LE(wait, c.interval) << "no longer than the count's own interval";
        moveClock(seconds(wait));
        EXPECT_EQ(signInAt(terminal, kPin).status, 200) << "the count refills from the moment the clock went back";
    }
}

TEST_F(MovedClockTest, AFewWrongPinsBeforeTheClockWentBackLeaveTheRestOfTheBurst)
{
    const auth::PinThrottlePolicy policy;
    moveClock(kFortyFiveDays);
    Terminal stranger;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(signInAt(stranger, "000000").status, 401);
    moveClock(-kFortyFiveDays);
    Terminal fresh;
    EXPECT_EQ(signInAt(fresh, kPin).status, 200) << "three wrong PINs are three, made now";
    EXPECT_EQ(terminals().wrongPinsUntilWait(stranger), policy.newTerminals.burst - 3);
}

// A code or a grant made while the clock read 45 days ahead still works once
// the clock is set right (it counts as made then), and ends its own lifetime
// after that, not 45 days later.
TEST_F(MovedClockTest, ACodeOrAResetGrantMadeBeforeTheClockWentBackLivesOnlyItsOwnLifetime)
{
    const auto verifyCode = [this](const std::string &code) {
        return http->post("/auth/v1/verify", {{"phone", member.phone}, {"token", code}, {"type", "sms"}});
    };
    const auto sendCode = [this] {
        EXPECT_EQ(http->post("/functions/v1/send_otp", {{"mobile_number", member.phone}}).status, 200);
        return codeFromOutbox(member.phone);
    };
    const seconds codeLifetime = auth::OtpStore::kLifetime;

    moveClock(kFortyFiveDays);
    const std::string kept = sendCode();
    moveClock(-kFortyFiveDays);
    EXPECT_EQ(verifyCode(kept).status, 200) << "sent before the clock went back, it works at once";

    moveClock(kFortyFiveDays);
    const std::string late = sendCode();
    moveClock(-kFortyFiveDays);
    EXPECT_EQ(verifyCode(late == "000000" ? "111111" : "000000").status, 403) << "a wrong try sees the code";
    moveClock(codeLifetime + seconds(1));
    EXPECT_EQ(verifyCode(late).status, 403) << "its lifetime ended, counted from when the clock went back";

    const auto grantedClient = [this] {
        EXPECT_EQ(http->post("/functions/v1/send_reset_otp", {{"mobile_number", member.phone}}).status, 200);
        const HttpResult verified = http->post(
            "/functions/v1/verify_reset_otp",
            {{"mobile_number", member.phone}, {"otp", lastOutboxCode(backend->dataDir(), member.phone, "reset_pin")}});
        EXPECT_EQ(verified.status, 200) << verified.body.toStdString();
        auto client = backend->anonymousClient();
        client->setToken(QString::fromStdString(verified.json().value("access_token", std::string())));
        return client;
    };
    const auto resetTo = [](TestHttp &client, const char *pin) {
        return client.post("/functions/v1/resetPin", {{"new_pin", pin}}).status;
    };
    moveClock(kFortyFiveDays);
    auto soon = grantedClient();
    moveClock(-kFortyFiveDays);
    EXPECT_EQ(resetTo(*soon, "135246"), 200) << "granted before the clock went back, it works at once";

    moveClock(kFortyFiveDays);
    auto lateGrant = grantedClient();
    moveClock(-kFortyFiveDays);
    EXPECT_EQ(resetTo(*lateGrant, "12"), 400) << "a malformed PIN sees the grant";
    moveClock(seconds(backend::functions::kPinResetWindowSeconds + 1));
    EXPECT_EQ(resetTo(*lateGrant, "246135"), 401) << "its window ended, counted from when the clock went back";
}

} // namespace
} // namespace orvek::test
