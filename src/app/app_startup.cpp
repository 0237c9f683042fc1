#include "app_startup.h"

#include "store/controllers/app_language_controller.h"
#include "permanent_controllers.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/token/refresh_access_token.h"
#include "core/utils/app_fonts.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/embedded_backend.h"
#include "core/utils/env_config.h"
#include "core/utils/window_fit.h"
#include "sales/screens/billing/models/upi_qr_image.h"
#include "people/services/member_sign_out.h"
#include "platform/backend_client/backend_client.h"
#include "routes/app_pages.h"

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

constexpr auto bundledEnv = ":/assets/.env";

} // namespace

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
        if (parsed.values.value(QString::fromLatin1(required)).isEmpty()) {
            qCCritical(lcStartup).noquote() << "The configuration" << path << "has no" << required
                                            << "- the application cannot reach its backend.";
            return false;
        }
    }
    EnvConfig::install(parsed.values);
    return true;
}

void prepareQmlEngine(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine owns the provider.
    engine.addImageProvider(QString::fromLatin1(UpiQrImageProvider::providerId), new UpiQrImageProvider);
}

bool connectBackend()
{
    if (EmbeddedBackend::startIfConfigured() == EmbeddedBackend::Outcome::Failed)
        return false;
    BackendClient::initialize(EnvConfig::value(QStringLiteral("SUPABASE_URL")),
                              EnvConfig::value(QStringLiteral("SUPABASE_KEY")));
    keepStoredTokensInStep();
    signOutWhenSessionEnds();
    return true;
}

void prepareApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvek"));
    QCoreApplication::setApplicationName(QStringLiteral("orvek-pos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEK_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerAppFonts();
}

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
    AppTranslations::instance().setLanguage(ControllerRegistry::instance().find<AppLanguageController>()->language());
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, qApp,
                     [] { QCoreApplication::exit(3); }, Qt::QueuedConnection);
    engine.load(QUrl(moduleFileUrl(QStringLiteral("Main.qml"))));
    if (engine.rootObjects().isEmpty())
        return false;
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first()); window && window->screen())
        window->setGeometry(
            fittedWindowGeometry(window->size(), window->screen()->availableGeometry(), window->frameMargins()));
    router.offAll(QString::fromLatin1(AppPages::initial));
    return true;
}

void closeApplication()
{
    Router::instance().closeAll();
    ControllerRegistry::instance().clear();
}

int runApplication(int &argc, char **argv, const StartupOptions &options)
{
    // Charts draw through the widget module's scene, which needs a QApplication.
    QApplication app(argc, argv);
    prepareApplication();

    if (!loadConfiguration(options.envFile))
        return 2;
    if (!connectBackend())
        return 4;
    // The embedded backend's thread must end while the application object still exists.
    const auto stopBackend = qScopeGuard([] { EmbeddedBackend::stop(); });

    QQmlApplicationEngine engine;
    if (!openMainWindow(engine))
        return 3;

    const int code = app.exec();
    closeApplication();
    return code;
}

} // namespace orvek
