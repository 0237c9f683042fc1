#include "app_startup.h"

#include "controllers/app_language_controller.h"
#include "controllers/localisation_controller.h"
#include "controllers/permanent_controllers.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "helpers/utils/app_fonts.h"
#include "helpers/utils/date_time_utils.h"
#include "helpers/utils/env_config.h"
#include "routes/app_pages.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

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

void registerApplicationControllers()
{
    auto *localisation = ControllerRegistry::instance().put(new LocalisationController, true);
    // Date data for the store's locale, now and whenever that locale changes.
    QCoro::waitFor(ensureDateFormattingInitialized(localisation->locale()));
    QObject::connect(localisation, &LocalisationController::localeChanged, localisation,
                     [localisation] { ensureDateFormattingInitialized(localisation->locale()); });
}

int runApplication(int &argc, char **argv, const StartupOptions &options)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Orvek"));
    QCoreApplication::setApplicationName(QStringLiteral("orvek-pos"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEK_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    registerAppFonts();

    if (!loadConfiguration(options.envFile))
        return 2;

    registerPermanentControllers();
    registerApplicationControllers();

    auto &router = Router::instance();
    router.setRoutes(AppPages::routes());

    QQmlApplicationEngine engine;
    // Qt 6.4 does not search the resource root of static QML modules by itself, and
    // without it "import Orvek" finds the C++ types but none of the QML files.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Translations: every qsTr binding is evaluated again when the interface language changes.
    QObject::connect(&AppTranslations::instance(), &AppTranslations::languageChanged, &engine,
                     &QQmlEngine::retranslate);
    // Texts shown after a language change come from the new language's table.
    QObject::connect(ControllerRegistry::instance().find<AppLanguageController>(),
                     &AppLanguageController::languageChanged, &engine, &QQmlEngine::retranslate);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(3); }, Qt::QueuedConnection);
    engine.load(QUrl(moduleFileUrl(QStringLiteral("Main.qml"))));
    if (engine.rootObjects().isEmpty())
        return 3;
    router.offAll(QString::fromLatin1(AppPages::initial));

    const int code = app.exec();
    router.reset();
    ControllerRegistry::instance().clear();
    return code;
}

} // namespace orvek
