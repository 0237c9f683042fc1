// The member calls when a score of members sign in with the owner's phone:
// each new or changed PIN is checked against every PIN under that phone (a
// slow hash each) before it is stored. Repetitions report the median.
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

using namespace orvek::test;

namespace {

struct Fixture
{
    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
    std::string role;
    std::string someMember;
    int nextPin = 300000;

    Fixture()
    {
        shop = backend.createStoreWithMember("Bench Shop");
        setMemberPin(backend, shop, "111111");
        http = backend.clientFor(shop);
        role = makeRole(backend, shop.storeId, {"pos.sale"});
        for (int i = 0; i < 19; ++i)
            someMember = create();
    }

    std::string create()
    {
        const auto r = http->post("/rest/v1/rpc/create_store_member", {{"p_display_name", "Member"},
                                                                       {"p_store_role_id", role},
                                                                       {"p_pin", std::to_string(nextPin++)}});
        return r.status == 200 && r.json().is_string() ? r.json().get<std::string>() : std::string();
    }
};

std::unique_ptr<Fixture> sharedFixture;

Fixture &fixture()
{
    if (!sharedFixture)
        sharedFixture = std::make_unique<Fixture>();
    return *sharedFixture;
}

void createStoreMember(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state) {
        const std::string id = f.create();
        if (id.empty())
            state.SkipWithError("create_store_member failed");
        // Twenty members under the phone at every call.
        state.PauseTiming();
        f.backend.sql("DELETE FROM store_members WHERE id = ?", {id});
        state.ResumeTiming();
    }
}
BENCHMARK(createStoreMember)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void updateMemberPin(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state) {
        const auto r = f.http->post("/functions/v1/update_member_pin",
                                    {{"member_id", f.someMember}, {"pin", std::to_string(f.nextPin++)}});
        if (r.status != 200)
            state.SkipWithError("update_member_pin failed");
    }
}
BENCHMARK(updateMemberPin)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runCoreBenchmarks(argc, argv, [] { sharedFixture.reset(); });
}
