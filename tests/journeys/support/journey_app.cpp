/*
 * Runs the application inside a test: it writes a configuration, brings up the backend, opens the
 * main window at a variant's size and language, and takes it all down again. start and stop may
 * alternate; the configuration file stays between runs, so a restart meets the same backend
 * address. Database queries and one-time codes are read straight from the backend's data folder,
 * past the application. Problems logged by QML are gathered over all runs.
 */
#include "journeys/support/journey_app.h"

#include "app_startup.h"
#include "backend/db/database.h"
#include "core/storages/secure_storage.h"
#include "core/utils/embedded_backend.h"
#include "json/ordered_json.h"
#include "support/await_task.h"
#include "support/outbox.h"
#include "support/qml_problem_log.h"
#include "support/settle_window.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

namespace orvek::journey {

// The order matters: arabicWindows takes the entry at index 2 and windowSizes the first two, so a
// new variant belongs at the end.
const std::vector<WindowVariant> &windowVariants()
{
    static const std::vector<WindowVariant> variants{
        {"Wide", {1280, 728}, {}},
        {"Narrow", {420, 860}, {}},
        {"WideArabic", {1280, 728}, QStringLiteral("ar")},
    };
    return variants;
}

const std::vector<WindowVariant> &arabicWindows()
{
    static const std::vector<WindowVariant> arabic{
        windowVariants().at(2),
        {"NarrowArabic", {420, 860}, QStringLiteral("ar")},
    };
    return arabic;
}

const std::vector<WindowVariant> &windowSizes()
{
    static const std::vector<WindowVariant> sizes(windowVariants().begin(), windowVariants().begin() + 2);
    return sizes;
}

// GoogleTest finds this by its name and prints a parameter with it, for example "Wide 1280x728".
void PrintTo(const WindowVariant &variant, std::ostream *out)
{
    *out << variant.name << " " << variant.size.width() << "x" << variant.size.height();
}

namespace {

// A port nothing listens on now, for the embedded backend (its address must name one).
quint16 freeLoopbackPort()
{
    // Asking for port 0 lets the system choose one. The probe closes as it goes out of scope,
    // which leaves the port for the backend to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

JourneyApp::JourneyApp(WindowVariant variant, std::optional<SharedBackend> shared)
    : m_variant(std::move(variant)), m_shared(std::move(shared))
{
}

JourneyApp::~JourneyApp()
{
    stop();
}

bool JourneyApp::writeConfiguration()
{
    // The bundled asset's shape: only the address differs, so journeys side by side
    // each have a backend of their own; a terminal of a shared backend names its key too
    // and starts none.
    QFile bundled(QStringLiteral(":/assets/.env"));
    if (!bundled.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the bundled configuration cannot be read");
        return false;
    }
    QString text = QString::fromUtf8(bundled.readAll());
    // Replaces the whole line of a setting. The (?m) lets ^ and $ match at each line, and the "="
    // keeps similar names apart. A name that the bundled text lacks is not added.
    const auto setLine = [&text](const char *name, const QString &value) {
        text.replace(QRegularExpression(QStringLiteral("(?m)^%1=.*$").arg(QLatin1String(name))),
                     QStringLiteral("%1=%2").arg(QLatin1String(name), value));
    };
    if (m_shared) {
        setLine("SUPABASE_URL", m_shared->url);
        setLine("SUPABASE_KEY", m_shared->anonKey);
        setLine("SUPABASE_API_KEY", m_shared->anonKey);
        setLine("ORVEK_EMBEDDED_BACKEND", QStringLiteral("false"));
    } else {
        // The keys stay as bundled; only a shared backend brings its own.
        setLine("SUPABASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(freeLoopbackPort()));
    }
    m_envFile = m_configFolder.filePath(QStringLiteral("journey.env"));
    QFile env(m_envFile);
    if (!env.open(QIODevice::WriteOnly) || env.write(text.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write %1").arg(m_envFile);
        return false;
    }
    return true;
}

bool JourneyApp::start()
{
    // Written on the first start only. A second file would name another free port, and a restarted
    // till would no longer have its old address.
    if (m_envFile.isEmpty() && !writeConfiguration())
        return false;
    if (!loadConfiguration(m_envFile) || !connectBackend()) {
        m_error = QStringLiteral("the configuration or the embedded backend did not come up (see the log)");
        return false;
    }
    // A right-to-left journey is a shop whose language was chosen before: the stored setting.
    if (!m_variant.language.isEmpty())
        test::awaitTask(SecureStorage::writeText(StorageKeys::key(StorageKeys::appUiLanguage), m_variant.language));

    // The engine comes after the stored language, so the first frame is already in it.
    m_engine = std::make_unique<QQmlApplicationEngine>();
    // Attached before the window loads, so that problems during loading are caught too.
    m_qmlLog = std::make_unique<test::QmlProblemLog>(*m_engine);
    if (!openMainWindow(*m_engine)) {
        m_error = QStringLiteral("the main window was not built (see the log)");
        return false;
    }
    // value(0) gives null for an empty list, so a missing root object ends in the same error as
    // one that is not a window.
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().value(0));
    if (!m_window) {
        m_error = QStringLiteral("the main window is not a window");
        return false;
    }
    m_window->resize(m_variant.size);
    m_window->requestActivate();
    // The resize may take effect only after events have run, so both exposure and the exact size
    // are awaited.
    if (!QTest::qWaitForWindowExposed(m_window) || !QTest::qWaitFor([this] { return m_window->size() == m_variant.size; })) {
        m_error = QStringLiteral("the window did not show at %1x%2").arg(m_variant.size.width()).arg(m_variant.size.height());
        return false;
    }
    test::settleWindow(*m_window);
    return true;
}

void JourneyApp::stop()
{
    // Without an engine there is nothing to take down, so a second call, such as the destructor's
    // after a stop, does nothing.
    if (!m_engine)
        return;
    // The journey's own database connection closes before the backend stops; the next sql call
    // opens a new one.
    m_db.reset();
    closeApplication();
    // Taken after closing, so problems raised while the application closes are kept, and before
    // the log goes.
    m_earlierProblems += m_qmlLog->problems();
    m_qmlLog.reset();
    // The engine owns the window, so the pointer is cleared before the engine is destroyed.
    m_window = nullptr;
    m_engine.reset();
    // Objects handed to deleteLater would otherwise wait for an event loop; they go now, while the
    // backend still runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EmbeddedBackend::stop();
}

bool JourneyApp::restart()
{
    stop();
    return start();
}

QString JourneyApp::backendDataDir() const
{
    if (m_shared)
        return m_shared->dataDir;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backend");
}

std::vector<nlohmann::ordered_json> JourneyApp::sql(const std::string &statement,
                                                    const std::vector<nlohmann::ordered_json> &params)
{
    // Opened on first use and kept until stop, so a run of queries shares one connection.
    if (!m_db)
        m_db = std::make_unique<backend::db::Database>((backendDataDir() + QStringLiteral("/orvek.sqlite")).toStdString());
    return m_db->query(statement, params);
}

QStringList JourneyApp::qmlProblems() const
{
    // After stop the log is gone and its problems are in the earlier list, so none is counted
    // twice.
    return m_earlierProblems + (m_qmlLog ? m_qmlLog->problems() : QStringList());
}

// Empty while no code is there, which the journeys use as their waiting condition. The purpose
// keeps sign-up codes apart from sign-in ones for the same number.
QString JourneyApp::otpFor(const QString &phone, const std::string &purpose) const
{
    return QString::fromStdString(test::lastOutboxCode(backendDataDir(), phone.toStdString(), purpose));
}

} // namespace orvek::journey
