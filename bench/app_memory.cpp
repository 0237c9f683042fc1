// The application's memory as a shop sees it: the resident set of a process that
// started as the application starts, signed a member in with the PIN and shows the
// sales screen with its whole catalogue drawn. Each case runs in a fresh process of
// this executable (a process never hands back everything it once used, so cases
// sharing one would taint each other); the local backend runs inside it, as the
// embedded one does in the application.
#include "app_startup.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "core/utils/env_config.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "people/screens/login/controllers/login_controller.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/orvek_qml_plugin.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>

namespace {

constexpr auto signedInProcessOption = "--signed-in-process";
constexpr auto memberPhone = "+919812345670";
constexpr auto memberPin = "572913";
constexpr int readyTimeoutMs = 120000;

// --- the measured process ---

void seedCatalogue(orvek::test::TestBackend &backend, const std::string &storeId, int products)
{
    if (products <= 0)
        return;
    const std::string stamp = "2024-05-01T10:00:00.000+00:00";
    backend.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO products (id, store_id, name, price, barcode, metadata, created_at, updated_at, active) "
                "SELECT printf('a0000000-0000-4000-8000-%012d', i), ?, 'Item ' || i, 5 + (i % 300) * 0.5, "
                "CAST(4000000000000 + i AS TEXT), '{\"unit\":\"qty\"}', ?, ?, 1 FROM n",
                {products, storeId, stamp, stamp});
}

// Kilobytes the process holds by kind of mapping (from /proc/self/smaps), and by
// the name of the mapping (a library, "[heap]", "" for anonymous memory).
struct ResidentParts
{
    double totalKb = 0, anonymousKb = 0, fileKb = 0;
    QMap<QByteArray, double> byName;
};

ResidentParts residentParts()
{
    ResidentParts parts;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return parts;
    bool fileBacked = false;
    QByteArray name;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        if (!line.contains(':') || line.indexOf(':') > line.indexOf(' ')) {
            // A mapping's header: address range, rights, offset, device, inode, name.
            const QList<QByteArray> fields = line.simplified().split(' ');
            fileBacked = fields.size() >= 6 && fields[4] != "0";
            name = fields.size() >= 6 ? fields[5] : QByteArray();
            continue;
        }
        if (!line.startsWith("Rss:"))
            continue;
        const double kb = line.mid(4).trimmed().split(' ').value(0).toDouble();
        parts.totalKb += kb;
        (fileBacked ? parts.fileKb : parts.anonymousKb) += kb;
        parts.byName[name] += kb;
    }
    return parts;
}

bool waitFor(const std::function<bool()> &condition, const char *what)
{
    if (QTest::qWaitFor(condition, readyTimeoutMs))
        return true;
    std::fprintf(stderr, "gave up waiting for %s\n", what);
    return false;
}

// Starts the application against a backend holding `products` products, signs the
// member in and prints what the process holds once the catalogue is on screen.
int runSignedInProcess(int argc, char **argv, int products)
{
    QApplication app(argc, argv);
    orvek::prepareApplication();

    QTemporaryDir home;
    orvek::installSecureStore(std::make_shared<orvek::EncryptedFileStore>(
        home.path(), orvek::EncryptedFileStore::KeyLocation::FileOnly));
    auto backend = std::make_unique<orvek::test::TestBackend>();
    const auto member = backend->createStoreWithMember("Memory Shop", memberPhone);
    orvek::test::setMemberPin(*backend, member, memberPin);
    seedCatalogue(*backend, member.storeId, products);
    orvek::EnvConfig::install({{QStringLiteral("SUPABASE_URL"), backend->url().toString()},
                               {QStringLiteral("SUPABASE_KEY"), backend->anonKey()}});
    if (!orvek::connectBackend())
        return 4;
    QCoro::waitFor(orvek::SecureStorage::setLoginStatus(true));
    QCoro::waitFor(orvek::SecureStorage::saveMobile(QString::fromLatin1(memberPhone)));

    // The catalogue counts as loaded once the sales screen's read has started and ended.
    // This connection is made before the window's, so it sees "/home" entered first.
    auto &router = orvek::Router::instance();
    QPointer<orvek::BillingController> billing;
    bool catalogueRead = false;
    QObject::connect(&router, &orvek::Router::navigate, &app, [&] {
        if (billing || router.currentPath() != QStringLiteral("/home"))
            return;
        billing = orvek::ControllerRegistry::instance().find<orvek::BillingController>();
        if (billing)
            QObject::connect(billing->catalogue(), &orvek::CatalogueBrowser::isLoadingProductsChanged, &app, [&] {
                if (!billing->catalogue()->isLoadingProducts())
                    catalogueRead = true;
            });
    });

    {
        QQmlApplicationEngine engine;
        if (!orvek::openMainWindow(engine))
            return 3;
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        int framesShown = 0;
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] { ++framesShown; });

        auto login = [] { return orvek::ControllerRegistry::instance().find<orvek::LoginController>(); };
        if (!waitFor([&] { return login() && !login()->mobile().isEmpty(); }, "the PIN screen"))
            return 5;
        for (const QChar digit : QString::fromLatin1(memberPin))
            login()->addPinDigit(QString(digit));
        if (!waitFor([&] { return billing && catalogueRead && billing->catalogue()->catalogueProducts().size() == products; },
                     "the catalogue"))
            return 6;
        // The screen as the member sees it: frames drawn after the catalogue arrived.
        const int framesBefore = framesShown;
        window->requestUpdate();
        if (!waitFor([&] { return framesShown > framesBefore; }, "the drawn sales screen"))
            return 7;

        const ResidentParts parts = residentParts();
        const struct mallinfo2 heap = mallinfo2();
        const double mb = 1024.0 * 1024.0;
        std::printf("rss_MB %.1f\n", parts.totalKb / 1024.0);
        std::printf("anonymous_MB %.1f\n", parts.anonymousKb / 1024.0);
        std::printf("file_backed_MB %.1f\n", parts.fileKb / 1024.0);
        std::printf("heap_in_use_MB %.1f\n", double(heap.uordblks + heap.hblkhd) / mb);
        // Freed blocks the allocator keeps: resident, unless their pages were handed back.
        std::printf("heap_free_MB %.1f\n", double(heap.fordblks) / mb);
        std::fflush(stdout);
        // For a closer look: the mappings that hold the most, largest first.
        if (qEnvironmentVariableIsSet("ORVEK_MEMORY_MAPS")) {
            malloc_info(0, stderr);
            malloc_trim(0);
            std::fprintf(stderr, "after malloc_trim: %.1f MB\n", residentParts().totalKb / 1024.0);
            QList<std::pair<double, QByteArray>> largest;
            for (auto it = parts.byName.cbegin(); it != parts.byName.cend(); ++it)
                largest.append({it.value(), it.key().isEmpty() ? QByteArray("[anonymous]") : it.key()});
            std::sort(largest.begin(), largest.end(), std::greater<>());
            for (const auto &[kb, mapping] : largest.mid(0, 25))
                std::fprintf(stderr, "%9.1f MB  %s\n", kb / 1024.0, mapping.constData());
        }
        orvek::closeApplication();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    backend.reset();
    return 0;
}

// --- the benchmark, run in its own process ---

void appResidentMemory(benchmark::State &state, int products)
{
    for (auto _ : state) {
        QTemporaryDir home;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The measured process keeps its settings and data away from the user's own.
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(signedInProcessOption), QString::number(products)});
        if (!child.waitForFinished(readyTimeoutMs * 2) || child.exitStatus() != QProcess::NormalExit
            || child.exitCode() != 0) {
            state.SkipWithError("the measured process did not reach the drawn sales screen");
            return;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 2)
                state.counters[fields[0].toStdString()] = fields[1].toDouble();
        }
    }
}
void signedInEmptyCatalogue(benchmark::State &state) { appResidentMemory(state, 0); }
void signedInHundredThousandProducts(benchmark::State &state) { appResidentMemory(state, 100000); }
BENCHMARK(signedInEmptyCatalogue)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(signedInHundredThousandProducts)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], signedInProcessOption) == 0) {
        // Offscreen unless told otherwise (the process can be run alone under a display).
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        int appArgc = 1;
        return runSignedInProcess(appArgc, argv, QByteArray(argv[2]).toInt());
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
