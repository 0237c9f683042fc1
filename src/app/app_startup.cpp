/*
 * Takes the application from its command line to its exit code. The order is fixed, since each
 * step uses what the one before it installed: the configuration gives the backend address, the
 * backend client gives the QML engine its network access, and the permanent controllers give the
 * window its language. Asynchronous steps that must be finished before the next one are waited for
 * on the spot. A step that fails ends the run with a code of its own: 2 for the configuration, 4
 * for the backend, 3 for the window.
 */
#include "app_startup.h"

#include "store/controllers/app_language_controller.h"
#include "permanent_controllers.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/backend_certificate_pins.h"
#include "core/token/refresh_access_token.h"
#include "core/utils/app_fonts.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/embedded_backend.h"
#include "core/utils/env_config.h"
#include "core/utils/trusted_network_access.h"
#include "core/utils/window_fit.h"
#include "sales/screens/billing/models/upi_qr_image.h"
#include "people/services/member_sign_out.h"
#include "people/services/signed_in_session.h"
#include "platform/backend_client/backend_client.h"
#include "routes/app_pages.h"

#include <QCoroTask>
#include <QFile>
#include <QApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QScopeGuard>

Q_LOGGING_CATEGORY(lcStartup, "orvek.startup")

namespace orvek {

namespace {

// The leading ":/" makes this a Qt resource path, read from inside the application and not from
// the disk.
constexpr auto bundledEnv = ":/assets/.env";

} // namespace

// An empty name selects the bundled file. Lines the parser complains about are only logged; an
// unreadable file or a missing required value fails the load. The values are installed last, so a
// failed load leaves the installed configuration as it was.
bool loadConfiguration(const QString &envFile)
{
    const QString path = envFile.isEmpty() ? QString::fromLatin1(bundledEnv) : envFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcStartup).noquote() << "Cannot read the configuration" << path << ":" << file.errorString();
        return false;
    }
    const auto parsed = EnvConfig::parse(QString::fromUtf8(file.readAll()));
    for (const auto &problem : parsed.problems)
        qCWarning(lcStartup).noquote() << path << problem;
    for (const char *required : {"SUPABASE_URL", "SUPABASE_KEY"}) {
        // A key that is absent and a key with nothing after it both read as an empty string, so
        // one test refuses both.
        if (parsed.values.value(QString::fromLatin1(required)).isEmpty()) {
            qCCritical(lcStartup).noquote() << "The configuration" << path << "has no" << required
                                            << "- the application cannot reach its backend.";
            return false;
        }
    }
    EnvConfig::install(parsed.values);
    return true;
}

// Must run before the engine loads any QML, because import paths, image providers and network
// access are looked up while loading.
void prepareQmlEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine owns the provider.
    engine.addImageProvider(QString::fromLatin1(UpiQrImageProvider::providerId), new UpiQrImageProvider);
    // Without a client the engine keeps Qt's ordinary network access, so connectBackend() has to
    // come before this for pictures to use the client's trust.
    if (BackendClient::isInitialized()) {
        // The engine does not own its factory: it goes with the engine.
        auto *access = new TrustedNetworkAccess(BackendClient::instance().sharedCertificateTrust());
        engine.setNetworkAccessManagerFactory(access);
        // destroyed is emitted from the QObject base destructor, after the engine's own teardown,
        // so the factory is still there for as long as the engine can use it.
        QObject::connect(&engine, &QObject::destroyed, [access] { delete access; });
    }
}

// Only a failed start of the embedded backend stops here; any other outcome goes on to create the
// client. The waits below block until their task is done, which keeps the steps in sequence.
bool connectBackend()
{
    if (EmbeddedBackend::startIfConfigured() == EmbeddedBackend::Outcome::Failed)
        return false;
    BackendClient &client = BackendClient::initialize(EnvConfig::value(QStringLiteral("SUPABASE_URL")),
                                                      EnvConfig::value(QStringLiteral("SUPABASE_KEY")));
    // A certificate not accepted yet is the first screen's to show; one other than the
    // accepted one is said wherever it meets the person.
    QObject::connect(&client, &BackendClient::certificateRefused, &client, [&client](const QString &message) {
        if (!client.certificateTrust().pinned().isEmpty())
            Messenger::instance().replaceToast(message, Messenger::Error);
    });
    // Before the first request (the application-wide controllers load as they are made):
    // a terminal that accepted its backend's certificate must not be refused by it meanwhile.
    QCoro::waitFor(BackendCertificatePins::trustKept(client));
    // Both are set up before the session is restored, so that they are already in place for
    // whatever the restore brings about.
    keepStoredTokensInStep();
    signOutWhenSessionEnds(client);
    // Before the application-wide controllers read the store's settings.
    QCoro::waitFor(restoreSession(client));
    return true;
}

// The style has to be chosen before any Qt Quick Controls are loaded, and fonts can only be
// registered once the application object exists.
void prepareApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvek"));
    QCoreApplication::setApplicationName(QStringLiteral("orvek-pos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEK_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerAppFonts();
}

// The controllers are registered first because the language controller is looked up here and again
// in loadMainWindow(). The routes are set before the first one is opened.
bool openMainWindow(QQmlApplicationEngine &engine)
{
    registerPermanentControllers();

    auto &router = Router::instance();
    router.setRoutes(AppPages::routes());

    prepareQmlEngine(engine);
    // A language change swaps the translator first, then every qsTr binding is evaluated again.
    QObject::connect(ControllerRegistry::instance().find<AppLanguageController>(),
                     &AppLanguageController::languageChanged, &AppTranslations::instance(),
                     &AppTranslations::setLanguage);
    QObject::connect(&AppTranslations::instance(), &AppTranslations::languageChanged, &engine,
                     &QQmlEngine::retranslate);
    // The connections above only carry later changes, so the language in force at startup is
    // applied by hand.
    AppTranslations::instance().setLanguage(ControllerRegistry::instance().find<AppLanguageController>()->language());
    // Queued because exit() does nothing while no event loop runs; the call is delivered once
    // exec() has started. A main window that fails to load is caught below by the empty root list
    // and ends with the same code 3.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, qApp,
                     [] { QCoreApplication::exit(3); }, Qt::QueuedConnection);
    loadMainWindow(engine);
    if (engine.rootObjects().isEmpty())
        return false;
    // Applies only when the first root object is a window that has a screen. The frame margins are
    // passed along so that the title bar and borders count towards the space available on the
    // screen.
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first()); window && window->screen())
        window->setGeometry(
            fittedWindowGeometry(window->size(), window->screen()->availableGeometry(), window->frameMargins()));
    // The first route is opened only after the main window has loaded.
    router.offAll(QString::fromLatin1(AppPages::initial));
    return true;
}

void loadMainWindow(QQmlApplicationEngine &engine)
{
    // Initial properties reach only root objects created afterwards, so they are set ahead of
    // load().
    auto *language = ControllerRegistry::instance().find<AppLanguageController>();
    engine.setInitialProperties({{QStringLiteral("languageController"), QVariant::fromValue(language)}});
    engine.load(QUrl(moduleFileUrl(QStringLiteral("Main.qml"))));
}

void closeApplication()
{
    // Routes close while the controllers are still registered; clearing the registry first would
    // take the controllers from under open pages.
    Router::instance().closeAll();
    ControllerRegistry::instance().clear();
}

// Reads the address from the installed configuration, so loadConfiguration() must have succeeded
// before.
void forgetBackendCertificate()
{
    const QString backend = EnvConfig::value(QStringLiteral("SUPABASE_URL"));
    // The address is taken by value so that the coroutine keeps its own copy across the
    // suspension. The lambda captures nothing, so no capture can dangle either.
    const auto forget = [](QString address) -> QCoro::Task<> {
        try {
            auto forgetting = BackendCertificatePins::forget(address);
            co_await forgetting;
            qCInfo(lcStartup).noquote() << "The certificate accepted for" << address << "is forgotten.";
        } catch (const std::exception &error) {
            qCWarning(lcStartup).noquote() << "The certificate accepted for" << address
                                           << "could not be forgotten:" << error.what();
        }
    };
    // Before the client reads it; the task never throws, so the wait ends.
    QCoro::waitFor(forget(backend));
}

// Locals are destroyed in reverse order: the engine first, then the guard stops the embedded
// backend, then the application object goes. Moving a declaration changes that order.
int runApplication(int &argc, char **argv, const StartupOptions &options)
{
    // Charts draw through the widget module's scene, which needs a QApplication.
    QApplication app(argc, argv);
    prepareApplication();

    if (!loadConfiguration(options.envFile))
        return 2;
    if (options.forgetBackendCertificate)
        forgetBackendCertificate();
    if (!connectBackend())
        return 4;
    // The embedded backend's thread must end while the application object still exists.
    const auto stopBackend = qScopeGuard([] { EmbeddedBackend::stop(); });

    QQmlApplicationEngine engine;
    if (!openMainWindow(engine))
        return 3;

    // Blocks until the application quits. Routes and controllers are then released while the
    // engine still exists.
    const int code = app.exec();
    closeApplication();
    return code;
}

} // namespace orvek
