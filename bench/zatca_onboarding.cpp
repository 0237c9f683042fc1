// E-invoicing registration: "zatca_onboard" end to end against the authority
// simulator on loopback (key, CSR, the authority's certificate, the sealed
// credentials), and the first frame of a registration form of 200 inputs.
#include "bench_main.h"

#include "app/einvoicing/zatca_fixture.h"
#include "einvoicing/screens/zatca_integration/controllers/zatca_integration_controller.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/orvek_qml_plugin.h"
#include "support/qml_view_host.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace orvek;

namespace {

struct EinvoicingShop
{
    EinvoicingShop()
    {
        // The file store goes in before anything is saved, and its folder is the temporary one, so
        // the run keeps its keys there.
        installSecureStore(std::make_shared<EncryptedFileStore>(keys.path(), EncryptedFileStore::KeyLocation::FileOnly));
        member = backend.createStoreWithMember("Einvoicing Shop");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        test::awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        test::awaitTask(SecureStorage::saveStoreId(QString::fromStdString(member.storeId)));
        // The file object closes when the constructor returns, which flushes the line to disk
        // before the first registration is sent.
        QFile conf(backend.dataDir() + "/einvoicing.conf");
        conf.open(QIODevice::WriteOnly);
        conf.write("einvoicing_url=" + authority.url().toString().toUtf8() + "\n");
        http = backend.clientFor(member);
    }

    // Declared first and so destroyed last: the folder goes only after the backend and the
    // simulator.
    QTemporaryDir keys;
    test::TestBackend backend;
    test::TestBackend::Member member;
    test::EinvoicingAuthoritySimulator authority;
    // Not owned: it points at the client that initialize() returns by reference.
    BackendClient *client = nullptr;
    std::unique_ptr<test::TestHttp> http;
};

// Held by pointer so that main can end it at a chosen moment instead of leaving it to static
// destruction.
std::unique_ptr<EinvoicingShop> sharedEinvoicingShop;

// Built at the first call, which both benchmarks make ahead of their timed loop; later repetitions
// reuse the same shop.
EinvoicingShop &einvoicingShop()
{
    if (!sharedEinvoicingShop)
        sharedEinvoicingShop = std::make_unique<EinvoicingShop>();
    return *sharedEinvoicingShop;
}

// The raw string keeps its line breaks. They fall between JSON members, where whitespace is
// allowed.
const QByteArray kBenchFormValues = R"({"csr":{"commonName":"TST-886431145-399999999900003",
"serialNumber":"1-Orvek|2-POS|3-1","organizationIdentification":"399999999900003","organizationUnitName":"Riyadh",
"organizationName":"Shop","countryName":"SA","functionalityMap":"1100","locationAddress":"RRRD2929",
"industryBusinessCategory":"Retail","template":"ZATCA-Code-Signing"},"otp":"123456"})";

// Each iteration registers the same shop again with the same form. Wall time is reported, since
// the calling thread mostly waits for the answer and its own CPU time would say little.
void ZatcaOnboard(benchmark::State &state)
{
    EinvoicingShop &shop = einvoicingShop();
    for (auto _ : state) {
        const test::HttpResult result = shop.http->request("POST", "/functions/v1/zatca_onboard", kBenchFormValues,
                                                           {{"Content-Type", "text/plain"}});
        if (result.status != 200)
            state.SkipWithError("the registration failed");
    }
}
BENCHMARK(ZatcaOnboard)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One group holding inputs csr.f0 to csr.f199; each tenth is a select, which makes 20 selects and
// 180 text inputs.
Json twoHundredInputs()
{
    Json nested = Json::array();
    for (int i = 0; i < 200; ++i)
        nested.push_back({{"id", "csr.f" + std::to_string(i)},
                          {"kind", i % 10 == 0 ? "select" : "text"},
                          {"label", "Field " + std::to_string(i)},
                          {"description", "Help"},
                          {"validation", {{"required", true}, {"maxLength", 64}}},
                          {"options", {{{"value", "a"}, {"label", "A"}}}}});
    // The extra braces around the group make "fields" an array with one object in it; without them
    // it would be the object itself.
    return {{"version", "1"}, {"fields", {{{"id", "csr"}, {"label", "Group"}, {"fields", nested}}}}};
}

void OnboardingPageFirstFrame(benchmark::State &state)
{
    EinvoicingShop &shop = einvoicingShop();
    // The scripted answer must be set before the controller asks for the fields, and it stays
    // until clear() at the end.
    test::ZatcaFunctionScript::instance().set("zatca_get_csr_fields", [](backend::rpc::CallContext &) {
        return backend::rpc::CallResult::ok(twoHundredInputs());
    });
    ZatcaIntegrationController controller(StoresettingsService(*shop.client), ZatcaIntegrationService(*shop.client));
    test::awaitTask(controller.getZatcaCsrFields());
    // Guards against timing a page with too few inputs; an error raised here keeps the loop from
    // running at all.
    if (controller.flatCsrFields().size() != 200)
        state.SkipWithError("the schema did not load");
    // Declared after the controller, so the host is destroyed first and its page cannot outlive
    // the controller it was given.
    test::QmlViewHost host;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!host.show(QStringLiteral("einvoicing/screens/zatca_integration/views/ZatcaOnboardingView.qml"),
                       {{"controller", QVariant::fromValue(&controller)}}))
            state.SkipWithError("the page did not load");
        host.settle();
        // Manual time is given in seconds: 25,000,000 ns becomes 0.025 and is reported as 25 ms.
        // Closing the page comes after it and is not counted.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        host.close();
    }
    test::ZatcaFunctionScript::instance().clear();
}
BENCHMARK(OnboardingPageFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runGuiBenchmarks(argc, argv, [] {
        // The shop goes while the secure store is still installed, the reverse of the order in
        // which they were set up.
        sharedEinvoicingShop.reset();
        installSecureStore(nullptr);
    });
}
