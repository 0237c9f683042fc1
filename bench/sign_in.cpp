// PIN sign-in when thirty members sign in with the owner's phone, with the
// PIN hashing a shop runs (Argon2id, interactive cost): one Argon2id makes the
// key that finds the member. Also the same with every PIN still stored as it
// was before keys (each hash checked, on all cores), after the data directory's
// lookup secret changed (keys need none), and a wrong PIN, beside what one
// Argon2id check costs on the machine. Repetitions report the median.
//
// Then a terminal's sales while anonymous callers from one address, each on a
// connection of its own, try PINs for ever-new phones as fast as they are
// answered (0, 8 and 16 callers, every attempt hashed: the throttles are opened
// wide): sign-ins go on lanes of their own, so the sales wait for none of them.
// The time is one sale's; the counters give the sales' median and 99th
// percentile and the sign-in attempts answered since the callers started.
//
// And the owner's sign-in on a terminal it signed in on before (it sends the
// device token of that sign-in) beside the same callers, with the bound on
// strangers' sign-ins one caller may have waiting at once as a shop runs it
// (the rest are told to wait at once, and send again at once) and with none
// (per_caller 0: every attempt waits for its hash): known terminals hash on a
// lane no stranger reaches, so the owner waits for no more than one other
// sign-in's hash. The counters give the owner's median and 99th percentile,
// and the callers' attempts hashed and told to wait.
//
// Last, the owner's sign-in beside floods that reach its own lane, each caller
// sending again as soon as it is answered: eight members' device tokens
// (stolen) with twelve wrong PINs at once from each, on the owner's known
// terminal; one member's right PIN sent in sixteen loops, on the same; and
// strangers from sixteen addresses, two at once from each, with the owner on
// a new terminal (no token: it shares the strangers' lane). The owner signs in
// once every caller of the flood has had a turn since its last sign-in, as an
// owner who does not sign in in a loop would. Callers take turns on a lane,
// the one whose last turn is oldest first, and a flood past its bounds is told
// to wait, so the owner waits for about the one sign-in already hashing, then
// its own.
#include "backend/auth/member_pins.h"
#include "backend/auth/pin_attempts.h"
#include "backend/auth/pin_hash.h"
#include "backend/db/database.h"
#include "support/sign_in_flood.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include "bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace orvek::test;

namespace {

constexpr int kMembers = 30;
constexpr int kTokensInAFlood = 8; // members whose device tokens flood the known terminals' lane
constexpr auto kPhone = "+919812340000";

struct Fixture
{
    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
    std::string lastPin;
    std::string deviceToken;

    Fixture()
    {
        // Wrong PINs are what the benchmark measures, not what it is refused for.
        setStrangersPerCaller(1'000'000);
        shop = backend.createStoreWithMember("Bench Shop", kPhone);
        setMemberPin(backend, shop, "100000");
        http = backend.anonymousClient();
        signIn("100000"); // keys the owner's PIN
        auto owner = backend.clientFor(shop);
        const std::string role = makeRole(backend, shop.storeId, {"pos.sale"});
        for (int i = 1; i < kMembers; ++i) {
            lastPin = pinOfMember(i);
            owner->post("/rest/v1/rpc/create_store_member",
                        {{"p_display_name", "Member " + std::to_string(i)}, {"p_store_role_id", role}, {"p_pin", lastPin}});
        }
        for (int i = 1; i <= kTokensInAFlood; ++i)
            tokens[pinOfMember(i)] =
                http->post("/functions/v1/login_with_pin", {{"mobile_number", kPhone}, {"pin", pinOfMember(i)}})
                    .json()
                    .value("device_token", std::string());
    }

    // Wrong PINs are counted as nowhere near full; `strangers` bounds one
    // caller's strangers' sign-ins at once (1'000'000: it and the strangers'
    // queue as a whole are not bounded).
    static void setStrangersPerCaller(int strangers)
    {
        const orvek::backend::auth::PinThrottlePolicy shops;
        orvek::backend::auth::setPinThrottlePolicy(
            {.newTerminals = {1'000'000, std::chrono::seconds(1)},
             .knownTerminal = {1'000'000, std::chrono::seconds(1)},
             .newTerminalsPerCaller = {1'000'000, std::chrono::seconds(1)},
             .strangerSignInsPerCaller = strangers,
             .strangerSignInsWaiting = strangers >= 1'000'000 ? strangers : shops.strangerSignInsWaiting});
    }

    // The device token a new terminal got for the member of `pin`, made while
    // no flood runs (one per member, kept for the fixture's life).
    const std::string &tokenOf(const std::string &pin) const { return tokens.at(pin); }
    // The owner on a terminal that keeps no token (one the shop just set up).
    int signInOnANewTerminal(const std::string &pin)
    {
        return http->post("/functions/v1/login_with_pin", {{"mobile_number", kPhone}, {"pin", pin}}).status;
    }
    static std::string pinOfMember(int i) { return std::to_string(100000 + i * 11); }
    std::map<std::string, std::string> tokens;

    // From one terminal, which keeps the device token of its first sign-in.
    int signIn(const std::string &pin)
    {
        nlohmann::ordered_json body = {{"mobile_number", kPhone}, {"pin", pin}};
        if (!deviceToken.empty())
            body["device_token"] = deviceToken;
        const HttpResult answer = http->post("/functions/v1/login_with_pin", body);
        if (answer.status == 200 && deviceToken.empty())
            deviceToken = answer.json().value("device_token", std::string());
        return answer.status;
    }
};

std::unique_ptr<Fixture> sharedFixture;

Fixture &fixture()
{
    if (!sharedFixture)
        sharedFixture = std::make_unique<Fixture>();
    return *sharedFixture;
}

void signInAmongThirtyMembers(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state)
        if (f.signIn(f.lastPin) != 200)
            state.SkipWithError("sign-in failed");
}
BENCHMARK(signInAmongThirtyMembers)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void wrongPinAmongThirtyMembers(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state)
        if (f.signIn("999999") != 401)
            state.SkipWithError("a wrong PIN was not refused");
}
BENCHMARK(wrongPinAmongThirtyMembers)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Every PIN as it was stored before lookup keys: a right PIN keys its member,
// so the keys are dropped again before each sign-in.
void signInAmongThirtyUnkeyedMembers(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.backend.sql("UPDATE store_members SET pin_key = NULL, pin_lookup = NULL");
        state.ResumeTiming();
        if (f.signIn(f.lastPin) != 200)
            state.SkipWithError("sign-in failed");
    }
}
BENCHMARK(signInAmongThirtyUnkeyedMembers)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The data directory starts with another lookup secret before each sign-in
// (a lost file, a database moved without it): the keys need none.
void signInAmongThirtyMembersAfterANewLookupSecret(benchmark::State &state)
{
    auto &f = fixture();
    f.signIn(f.lastPin); // keys the member, if an earlier benchmark left it without
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            orvek::backend::db::Database db((f.backend.dataDir() + "/orvek.sqlite").toStdString());
            orvek::backend::auth::alignPinLookups(db, "a new secret of thirty-two bytes or more #" + QByteArray::number(++round));
        }
        state.ResumeTiming();
        if (f.signIn(f.lastPin) != 200)
            state.SkipWithError("sign-in failed");
    }
}
BENCHMARK(signInAmongThirtyMembersAfterANewLookupSecret)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// What one Argon2id check costs on this machine: the floor of any sign-in.
void onePinCheck(benchmark::State &state)
{
    const std::string hash = orvek::backend::auth::hashPin("123456");
    for (auto _ : state)
        benchmark::DoNotOptimize(orvek::backend::auth::verifyPin("123456", hash));
}
BENCHMARK(onePinCheck)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// Callers from this machine's address that each send a sign-in for a phone
// nobody has, on a connection of its own, and the next as soon as the last is
// answered, until destroyed. They run on a thread of their own, as another
// machine would: what they make the backend do is measured, not their own
// client's work beside the terminal's.
std::unique_ptr<SignInFlood> anonymousCallers(const TestBackend &backend, int callers)
{
    std::vector<SignInFlood::Caller> flood;
    for (int i = 0; i < callers; ++i)
        flood.push_back({QHostAddress::LocalHost, [i](int attempt) {
                             return nlohmann::ordered_json{
                                 {"mobile_number", "+9170" + std::to_string(10000000 + i * 100000 + attempt)},
                                 {"pin", "123456"}};
                         }});
    return std::make_unique<SignInFlood>(backend.url(), backend.anonKey(), std::move(flood));
}

// Runs the event loop until the flood has had `answers` answers (at most 10 s).
void warmUp(const SignInFlood &flood, int answers)
{
    QElapsedTimer waited;
    waited.start();
    while (flood.answered() < answers && waited.elapsed() < 10000)
        QThread::msleep(20);
}

void salesBesideAnonymousSignIns(benchmark::State &state)
{
    auto &f = fixture();
    auto till = f.backend.clientFor(f.shop);
    const nlohmann::ordered_json sale = {
        {"store_id", f.shop.storeId}, {"print_mode", {"print"}}, {"printer_kind", "bill"}, {"printer_version", 2},
        {"printer_overrides", nullptr},
        {"bill", {{"bill_date", "2026-03-05T10:15:00.000Z"}, {"grand_total", 10.0}, {"total_tax", 0.0},
                  {"bill_discount", 0.0}, {"total_discount", 0.0}, {"subtotal", 10.0}, {"notes", ""}}},
        {"items", {{{"product_id", "0b5e6a4c-1111-4a7e-9a0a-000000000010"}, {"quantity", 1}, {"unit_price", 10.0},
                    {"tax", "0.00"}, {"discount", 0.0}, {"product_name", "Tea"}, {"cost", 10.0},
                    {"send_to_kitchen", false}, {"metadata", {{"unit", "qty"}, {"table_name", "-"}}}}}},
        {"payments", {{"total_paid_amount", 10.0}, {"round_off_amount", 0},
                      {"lines", nlohmann::ordered_json::array({{{"line_no", 1}, {"method_code", "cash"},
                                                                {"method_name", "Cash"}, {"paid_amount", 10.0},
                                                                {"details", nlohmann::ordered_json::object()}}})}}}};
    const auto callers = anonymousCallers(f.backend, int(state.range(0)));
    // Let every caller's first attempt reach the backend before the first sale.
    warmUp(*callers, 2 * int(state.range(0)));
    std::vector<double> saleMs;
    for (auto _ : state) {
        QElapsedTimer took;
        took.start();
        if (till->post("/functions/v1/create_bill_and_render", sale).status != 200)
            state.SkipWithError("a sale failed");
        saleMs.push_back(double(took.nsecsElapsed()) / 1e6);
    }
    state.counters["sale_median_ms"] = percentile(saleMs, 0.5);
    state.counters["sale_p99_ms"] = percentile(saleMs, 0.99);
    state.counters["sign_ins_answered"] = double(callers->answered());
}
BENCHMARK(salesBesideAnonymousSignIns)->Arg(0)->Arg(8)->Arg(16)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);

void ownersSignInBesideAnonymousSignIns(benchmark::State &state)
{
    auto &f = fixture();
    Fixture::setStrangersPerCaller(state.range(1) > 0 ? int(state.range(1)) : 1'000'000);
    {
        const auto callers = anonymousCallers(f.backend, int(state.range(0)));
        warmUp(*callers, 2 * int(state.range(0)));
        const int answeredBefore = callers->answered();
        const int toldToWaitBefore = callers->toldToWait();
        std::vector<double> signInMs;
        for (auto _ : state) {
            QElapsedTimer took;
            took.start();
            if (f.signIn("100000") != 200)
                state.SkipWithError("the owner's sign-in failed");
            signInMs.push_back(double(took.nsecsElapsed()) / 1e6);
        }
        state.counters["owner_median_ms"] = percentile(signInMs, 0.5);
        state.counters["owner_p99_ms"] = percentile(signInMs, 0.99);
        state.counters["strangers_hashed"] =
            double((callers->answered() - answeredBefore) - (callers->toldToWait() - toldToWaitBefore));
        state.counters["strangers_told_to_wait"] = double(callers->toldToWait() - toldToWaitBefore);
    }
    Fixture::setStrangersPerCaller(1'000'000);
}
BENCHMARK(ownersSignInBesideAnonymousSignIns)
    ->ArgNames({"callers", "per_caller"})
    ->ArgsProduct({{0, 8, 16}, {orvek::backend::auth::PinThrottlePolicy().strangerSignInsPerCaller, 0}})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

enum class Flood { StolenTokens, MembersLoops, Strangers };

// How many callers the lane tells apart in each flood: tokens, or addresses.
int floodCallers(Flood flood)
{
    switch (flood) {
    case Flood::StolenTokens: return kTokensInAFlood;
    case Flood::MembersLoops: return 1;
    case Flood::Strangers: return 16;
    }
    return 0;
}

// Runs until the flood has had as many more PINs checked as it has callers
// (at most 10 s): the lane has given each of them a turn.
void waitForARound(const SignInFlood &flood, int callers)
{
    const int before = flood.checked();
    QElapsedTimer waited;
    waited.start();
    while (flood.checked() < before + callers && waited.elapsed() < 10000)
        QThread::msleep(5);
}

std::vector<SignInFlood::Caller> floodOf(Fixture &f, Flood flood)
{
    std::vector<SignInFlood::Caller> callers;
    const auto repeating = [&callers](const QHostAddress &from, const nlohmann::ordered_json &body, int connections) {
        for (int i = 0; i < connections; ++i)
            callers.push_back({from, [body](int) { return body; }});
    };
    switch (flood) {
    case Flood::StolenTokens:
        for (int member = 1; member <= kTokensInAFlood; ++member)
            repeating(QHostAddress::LocalHost,
                      {{"mobile_number", kPhone}, {"pin", "999999"}, {"device_token", f.tokenOf(Fixture::pinOfMember(member))}},
                      12);
        break;
    case Flood::MembersLoops: {
        const std::string pin = Fixture::pinOfMember(1);
        repeating(QHostAddress::LocalHost, {{"mobile_number", kPhone}, {"pin", pin}, {"device_token", f.tokenOf(pin)}},
                  16);
        break;
    }
    case Flood::Strangers:
        for (int address = 0; address < 16; ++address)
            for (int i = 0; i < 2; ++i)
                callers.push_back({QHostAddress(QStringLiteral("127.0.0.%1").arg(address + 2)), [=](int attempt) {
                                       return nlohmann::ordered_json{
                                           {"mobile_number",
                                            "+9171" + std::to_string(10000000 + (address * 2 + i) * 100000 + attempt)},
                                           {"pin", "123456"}};
                                   }});
        break;
    }
    return callers;
}

void ownersSignInBesideAFlood(benchmark::State &state, Flood kind)
{
    auto &f = fixture();
    Fixture::setStrangersPerCaller(orvek::backend::auth::PinThrottlePolicy().strangerSignInsPerCaller);
    {
        SignInFlood flood(f.backend.url(), f.backend.anonKey(), floodOf(f, kind));
        const int answeredBefore = flood.answered();
        const int toldToWaitBefore = flood.toldToWait();
        std::vector<double> signInMs;
        for (auto _ : state) {
            // The owner signs in now and then, not in a loop: each time after
            // every caller of the flood has had a turn since the last.
            state.PauseTiming();
            waitForARound(flood, floodCallers(kind));
            state.ResumeTiming();
            QElapsedTimer took;
            took.start();
            const int status = kind == Flood::Strangers ? f.signInOnANewTerminal("100000") : f.signIn("100000");
            if (status != 200)
                state.SkipWithError("the owner's sign-in failed");
            signInMs.push_back(double(took.nsecsElapsed()) / 1e6);
        }
        state.counters["owner_median_ms"] = percentile(signInMs, 0.5);
        state.counters["owner_p99_ms"] = percentile(signInMs, 0.99);
        state.counters["flood_answered"] = double(flood.answered() - answeredBefore);
        state.counters["flood_told_to_wait"] = double(flood.toldToWait() - toldToWaitBefore);
        state.counters["longest_wait_named_s"] = double(flood.longestWaitNamed());
    }
    Fixture::setStrangersPerCaller(1'000'000);
}
BENCHMARK_CAPTURE(ownersSignInBesideAFlood, eight_stolen_tokens_twelve_wrong_pins_each, Flood::StolenTokens)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ownersSignInBesideAFlood, a_members_right_pin_in_sixteen_loops, Flood::MembersLoops)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ownersSignInBesideAFlood, on_a_new_terminal_beside_strangers_from_sixteen_addresses, Flood::Strangers)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runCoreBenchmarks(argc, argv, [] { sharedFixture.reset(); });
}
