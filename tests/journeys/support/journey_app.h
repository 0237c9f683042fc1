#pragma once

#include "json/ordered_json_fwd.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class QQmlApplicationEngine;
class QQuickWindow;

namespace orvek::backend::db { class Database; }
namespace orvek::test { class QmlProblemLog; }

namespace orvek::journey {

// The window a journey runs in: its size and interface language.
struct WindowVariant
{
    const char *name; // names the case: "Wide", "Narrow", "WideArabic"
    QSize size;
    QString language; // "" keeps the application's own default, English
};

// A desktop till, a phone-sized window, and the desktop till in a right-to-left language.
const std::vector<WindowVariant> &windowVariants();
// The two sizes alone, in the application's own language.
const std::vector<WindowVariant> &windowSizes();
// Both window sizes with the screens in Arabic, for a journey that reads them so.
const std::vector<WindowVariant> &arabicWindows();

// How GoogleTest names a variant in its messages.
void PrintTo(const WindowVariant &variant, std::ostream *out);

// A backend the application does not start itself: the shop's standalone server, which
// several terminals share.
struct SharedBackend
{
    QString url;     // "https://127.0.0.1:port"
    QString dataDir; // its data folder, for the rows and the outbox a journey reads
    QString anonKey;
    // What the server printed when it started, which the owner compares with what each
    // terminal shows at its first connection; "" over plain http.
    QString certificateFingerprint;
};

// The whole application in the journey's process, started the way orvek-pos starts it:
// the bundled configuration's shape (with a port of the journey's own), the embedded backend
// with a fresh data folder, the main window, the first route. A journey drives it through
// Screen; what it checks behind the screen (the backend's rows, the outbox) it reads here.
// Given a shared backend, the configuration points at it instead, as a shop's second
// terminal's does, and no backend starts in the process.
class JourneyApp
{
public:
    explicit JourneyApp(WindowVariant variant, std::optional<SharedBackend> shared = std::nullopt);
    ~JourneyApp();
    JourneyApp(const JourneyApp &) = delete;
    JourneyApp &operator=(const JourneyApp &) = delete;

    // False with the reason in `error()` when the application does not come up.
    bool start();
    // Closes the window, the routes and the embedded backend the way leaving the
    // application does; the data folders stay.
    void stop();
    // A shop's next morning: stop, then start again on the same data.
    bool restart();

    QQuickWindow *window() const { return m_window; }
    const WindowVariant &variant() const { return m_variant; }
    QString error() const { return m_error; }

    // The backend's data folder (the embedded one's or the shared one's) and its rows, read over a connection of the
    // journey's own (the backend's thread keeps its own).
    QString backendDataDir() const;
    std::vector<nlohmann::ordered_json> sql(const std::string &statement,
                                            const std::vector<nlohmann::ordered_json> &params = {});
    // The newest one-time code the backend "sent" to the phone (its outbox), or "".
    QString otpFor(const QString &phone, const std::string &purpose) const;

    // The QML problems (warnings, errors) raised since the first start.
    QStringList qmlProblems() const;

private:
    bool writeConfiguration();

    WindowVariant m_variant;
    std::optional<SharedBackend> m_shared;
    QTemporaryDir m_configFolder;
    QString m_envFile;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<test::QmlProblemLog> m_qmlLog;
    QStringList m_earlierProblems; // of the runs before a restart
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<backend::db::Database> m_db;
    QString m_error;
};

} // namespace orvek::journey
