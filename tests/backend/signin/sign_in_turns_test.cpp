// Floods of sign-ins (stolen device tokens trying PINs, a terminal sending its
// member's right PIN in loops, strangers from many addresses) beside the
// owner's: the owner's sign-in takes the next turn on its lane, and what is
// over a lane's bounds is told at once how long to wait.
#include "backend/signin/signin_backend_fixture.h"
#include "backend/signin/terminal_sign_ins.h"

#include "backend/auth/pin_attempts.h"
#include "backend/http/fair_turns.h"
#include "backend/http/http_types.h"
#include "support/sign_in_flood.h"
#include "support/wait_until.h"

#include <QHostAddress>

#include <functional>
#include <mutex>
#include <set>

namespace orvek::test {
namespace {

namespace auth = backend::auth;
using backend::SignInStep;
using json = nlohmann::ordered_json;
using std::chrono::seconds;


// What the backend told the watcher: each sign-in as it was placed on its lane
// and as its hashing started, the one watched for (the owner's, by its PIN)
// told apart from the flood's, whose callers are named by token (known
// terminals) or address (strangers).
class SignInLog
{
public:
    struct Entry
    {
        SignInStep step;
        bool owner;
        std::string caller;
    };

    // Whose sign-ins count as the owner's from now on.
    void watchFor(std::string pin)
    {
        std::lock_guard lock(m_mutex);
        m_ownersPin = std::move(pin);
    }

    void add(SignInStep step, const backend::HttpRequest &request)
    {
        const json body = json::parse(request.body.toStdString(), nullptr, false);
        const std::string token = body.is_object() ? body.value("device_token", std::string()) : std::string();
        std::lock_guard lock(m_mutex);
        const bool owner = body.is_object() && body.value("pin", std::string()) == m_ownersPin;
        m_entries.push_back({step, owner, token.empty() ? request.peer.toStdString() : token});
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }
    // Whether every one of `callers` has had a sign-in's hashing started.
    bool allHashed(const std::set<std::string> &callers) const
    {
        std::lock_guard lock(m_mutex);
        std::set<std::string> hashed;
        for (const Entry &entry : m_entries)
            if (!entry.owner && entry.step == SignInStep::Hashing && callers.count(entry.caller))
                hashed.insert(entry.caller);
        return hashed.size() == callers.size();
    }
    // The flood's sign-ins whose hashing started after the owner's was placed
    // on its lane and before the owner's own started; -1 when the owner's is missing.
    int floodTurnsBeforeTheOwners() const
    {
        std::lock_guard lock(m_mutex);
        const auto placed = std::find_if(m_entries.begin(), m_entries.end(), [](const Entry &e) {
            return e.owner && e.step == SignInStep::Placed;
        });
        const auto hashed = std::find_if(placed, m_entries.end(), [](const Entry &e) {
            return e.owner && e.step == SignInStep::Hashing;
        });
        if (hashed == m_entries.end())
            return -1;
        return int(std::count_if(placed, hashed, [](const Entry &e) { return !e.owner && e.step == SignInStep::Hashing; }));
    }

private:
    std::string m_ownersPin;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

class SignInTurnsTest : public SigninBackendTest
{
protected:
    void SetUp() override
    {
        SigninBackendTest::SetUp();
        // Every PIN is checked: the counts of wrong PINs are not what holds a flood here.
        auth::PinThrottlePolicy policy;
        policy.newTerminals = {1'000'000, seconds(1)};
        policy.knownTerminal = {1'000'000, seconds(1)};
        policy.newTerminalsPerCaller = {1'000'000, seconds(1)};
        auth::setPinThrottlePolicy(policy);
        owner = backend->clientFor(member);
        cashierRole = makeRole(*backend, member.storeId, {"pos.sale"});
        backend->backend().watchSignIns([this](SignInStep step, const backend::HttpRequest &request) {
            log.add(step, request);
        });
    }
    void TearDown() override
    {
        backend->backend().watchSignIns({});
        SigninBackendTest::TearDown();
    }

    TerminalSignIns terminals() const { return TerminalSignIns(*http, member.phone); }
    // A cashier's terminal, known by its token; `pin` is the cashier's PIN.
    Terminal cashiersTerminal(std::string &pin)
    {
        pin = std::to_string(610000 + ++cashiers * 7);
        const HttpResult made = owner->post("/rest/v1/rpc/create_store_member",
                                            {{"p_display_name", "Cashier " + std::to_string(cashiers)},
                                             {"p_store_role_id", cashierRole},
                                             {"p_pin", pin}});
        EXPECT_EQ(made.status, 200) << made.body.toStdString();
        return terminals().knownTerminal(pin);
    }
    SignInFlood::Caller caller(const QString &from, json body)
    {
        return {QHostAddress(from), [body](int) { return body; }};
    }

    SignInLog log;
    std::unique_ptr<TestHttp> owner;
    std::string cashierRole;
    int cashiers = 0;
};

TEST_F(SignInTurnsTest, TheOwnersSignInTakesTheNextTurnBesideAFlood)
{
    Terminal counter = terminals().knownTerminal(kPin);
    // The flood's connections and its callers as the lane tells them apart
    // (tokens or addresses); and the terminal that signs in beside it, with its PIN.
    struct Flood
    {
        std::vector<SignInFlood::Caller> connections;
        std::set<std::string> callers;
        Terminal signsIn;
        std::string pin;
    };
    struct Case
    {
        const char *name;
        std::function<Flood()> flood;
    };
    const std::vector<Case> cases = {
        {"eight stolen tokens, twelve wrong PINs at once from each",
         [this, &counter] {
             Flood flood;
             for (int token = 0; token < 8; ++token) {
                 std::string pin;
                 const Terminal stolen = cashiersTerminal(pin);
                 flood.callers.insert(stolen.token);
                 for (int i = 0; i < 12; ++i)
                     flood.connections.push_back(caller("127.0.0.1", {{"mobile_number", member.phone},
                                                                      {"pin", "000000"},
                                                                      {"device_token", stolen.token}}));
             }
             flood.signsIn = counter;
             flood.pin = kPin;
             return flood;
         }},
        {"a member's right PIN sent in sixteen loops from one terminal",
         [this, &counter] {
             std::string pin;
             const Terminal looping = cashiersTerminal(pin);
             Flood flood{{}, {looping.token}, counter, kPin};
             for (int i = 0; i < 16; ++i)
                 flood.connections.push_back(caller("127.0.0.1", {{"mobile_number", member.phone},
                                                                  {"pin", pin},
                                                                  {"device_token", looping.token}}));
             return flood;
         }},
        {"two stolen tokens of a cashier, the cashier on a third terminal of theirs",
         [this] {
             std::string pin;
             Flood flood;
             for (int token = 0; token < 2; ++token) {
                 const Terminal stolen = token == 0 ? cashiersTerminal(pin) : terminals().knownTerminal(pin);
                 flood.callers.insert(stolen.token);
                 for (int i = 0; i < 12; ++i)
                     flood.connections.push_back(caller("127.0.0.1", {{"mobile_number", member.phone},
                                                                      {"pin", "000000"},
                                                                      {"device_token", stolen.token}}));
             }
             flood.signsIn = terminals().knownTerminal(pin);
             flood.pin = pin;
             return flood;
         }},
        {"strangers from sixteen addresses, the owner on a new terminal",
         [] {
             Flood flood;
             for (int address = 0; address < 16; ++address) {
                 const QString from = QStringLiteral("127.0.0.%1").arg(address + 2);
                 flood.callers.insert(from.toStdString());
                 for (int i = 0; i < 2; ++i) {
                     const std::string prefix = "+9170" + std::to_string(10 + address) + std::to_string(i);
                     flood.connections.push_back({QHostAddress(from), [prefix](int attempt) {
                                                      return json{{"mobile_number", prefix + std::to_string(100000 + attempt)},
                                                                  {"pin", "123456"}};
                                                  }});
                 }
             }
             flood.pin = kPin; // on a new terminal
             return flood;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Flood made = c.flood();
        log.clear();
        log.watchFor(made.pin);
        SignInFlood flood(backend->url(), backend->anonKey(), std::move(made.connections));
        // A round: every caller of the flood has had a turn.
        ASSERT_TRUE(waitUntil([&] { return log.allHashed(made.callers); }));
        ASSERT_TRUE(waitUntil([&] { return flood.toldToWait() > 0; })) << "the flood past its bounds is told to wait";
        const HttpResult signedIn = terminals().signInAt(made.signsIn, made.pin);
        EXPECT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
        EXPECT_LE(log.floodTurnsBeforeTheOwners(), 1) << "at most the sign-in already on the lane went first";
        EXPECT_GE(log.floodTurnsBeforeTheOwners(), 0) << "the owner's was hashed";
        EXPECT_EQ(flood.toldToWaitWithoutAWait(), 0) << "each told how long";
        EXPECT_LE(flood.longestWaitNamed(), backend::FairTurns::kLongestQueueWait);
    }
}

} // namespace
} // namespace orvek::test
