// PIN sign-in when thirty members sign in with the owner's phone, with the
// PIN hashing a shop runs (Argon2id, interactive cost): the keyed lookup finds
// the one member whose hash is then checked. Also the same with every PIN still
// stored as it was before lookup keys (each hash checked, on all cores), and a
// wrong PIN, beside what one Argon2id check costs on the machine. Repetitions
// report the median.
#include "backend/auth/pin_attempts.h"
#include "backend/auth/pin_hash.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

using namespace orvek::test;

namespace {

constexpr int kMembers = 30;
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
        orvek::backend::auth::setPinThrottlePolicy({.newTerminals = {1'000'000, std::chrono::seconds(1)},
                                                    .knownTerminal = {1'000'000, std::chrono::seconds(1)},
                                                    .newTerminalsPerCaller = {1'000'000, std::chrono::seconds(1)}});
        shop = backend.createStoreWithMember("Bench Shop", kPhone);
        setMemberPin(backend, shop, "100000");
        http = backend.anonymousClient();
        signIn("100000"); // keys the owner's PIN
        auto owner = backend.clientFor(shop);
        const std::string role = makeRole(backend, shop.storeId, {"pos.sale"});
        for (int i = 1; i < kMembers; ++i) {
            lastPin = std::to_string(100000 + i * 11);
            owner->post("/rest/v1/rpc/create_store_member",
                        {{"p_display_name", "Member " + std::to_string(i)}, {"p_store_role_id", role}, {"p_pin", lastPin}});
        }
    }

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

// What one Argon2id check costs on this machine: the floor of any sign-in.
void onePinCheck(benchmark::State &state)
{
    const std::string hash = orvek::backend::auth::hashPin("123456");
    for (auto _ : state)
        benchmark::DoNotOptimize(orvek::backend::auth::verifyPin("123456", hash));
}
BENCHMARK(onePinCheck)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runCoreBenchmarks(argc, argv, [] { sharedFixture.reset(); });
}
