/*
 * Runs the local backend inside the application process, with configuration values deciding
 * whether and where it listens. Start-up passes through a chain of checks (switch, URL, free port,
 * data folder), and the backend object is created only after all of them. One process-wide pointer
 * holds the started backend; starting, stopping and the running query all go through it. A failed
 * start is logged as critical and reported as an outcome, and leaves that pointer as it was.
 */
#include "core/utils/embedded_backend.h"

#include "backend/local_backend.h"
#include "core/utils/env_config.h"

#include <QDir>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTcpServer>
#include <memory>

Q_LOGGING_CATEGORY(lcEmbedded, "orvek.backend.embedded")

namespace orvek {

namespace {

// The static is built on first use and stays null until a start succeeds; stop() makes it null
// again.
std::unique_ptr<backend::LocalBackend> &running()
{
    static std::unique_ptr<backend::LocalBackend> instance;
    return instance;
}

QHostAddress listenAddressOf(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(host);
}

// Tests the port by binding it for a moment; the probe has to let go of it before the backend can
// bind it.
bool portIsFree(const QHostAddress &address, quint16 port)
{
    QTcpServer probe;
    const bool free = probe.listen(address, port);
    probe.close();
    return free;
}

} // namespace

bool EmbeddedBackend::isRequested()
{
    const QString flag = EnvConfig::value(QStringLiteral("ORVEK_EMBEDDED_BACKEND")).trimmed().toLower();
    return flag == QStringLiteral("true") || flag == QStringLiteral("1");
}

QString EmbeddedBackend::checkListenUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme() != QStringLiteral("http"))
        return QStringLiteral("SUPABASE_URL must be an http:// address for the embedded backend, not \"%1\".")
            .arg(url.toString());
    const QHostAddress address = listenAddressOf(url);
    if (address.isNull() || !address.isLoopback())
        return QStringLiteral("The embedded backend listens only on this computer, but SUPABASE_URL names the host "
                              "\"%1\". Use 127.0.0.1, ::1 or localhost, or turn ORVEK_EMBEDDED_BACKEND off to use "
                              "a backend elsewhere.")
            .arg(url.host());
    // QUrl gives -1 when no port is named, and port 0 would let the system pick one, so both are
    // refused.
    if (url.port() <= 0)
        return QStringLiteral("SUPABASE_URL must name the port of the embedded backend, e.g. http://127.0.0.1:54329.");
    return {};
}

EmbeddedBackend::Outcome EmbeddedBackend::startIfConfigured(const QString &dataDir)
{
    if (!isRequested())
        return Outcome::NotConfigured;
    const QUrl url(EnvConfig::value(QStringLiteral("SUPABASE_URL")));
    if (const QString problem = checkListenUrl(url); !problem.isEmpty()) {
        qCCritical(lcEmbedded).noquote() << problem;
        return Outcome::Failed;
    }
    // Past the check above the address is a loopback one and the port lies in 1 to 65535, so the
    // narrowing to 16 bits keeps its value.
    const QHostAddress address = listenAddressOf(url);
    const auto port = static_cast<quint16>(url.port());
    if (!portIsFree(address, port)) {
        qCCritical(lcEmbedded).noquote()
            << QStringLiteral("The embedded backend cannot start: port %1 on %2 is already in use (another copy of "
                              "the application, or another program). Close it, or choose a free port in SUPABASE_URL.")
                   .arg(port)
                   .arg(address.toString());
        return Outcome::Failed;
    }

    const QString folder = dataDir.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/backend")
        : dataDir;
    if (!QDir().mkpath(folder)) {
        qCCritical(lcEmbedded).noquote() << "The embedded backend cannot create its data folder" << folder;
        return Outcome::Failed;
    }

    // Held locally until start() returns: if it throws, the object is destroyed on return and
    // isRunning() never sees it.
    auto backend = std::make_unique<backend::LocalBackend>();
    try {
        backend->start({folder, address.toString(), port, EnvConfig::value(QStringLiteral("SUPABASE_KEY"))});
    } catch (const std::exception &e) {
        qCCritical(lcEmbedded).noquote() << "The embedded backend cannot start:" << e.what();
        return Outcome::Failed;
    }
    qCInfo(lcEmbedded).noquote() << "Embedded backend listening on" << backend->url().toString() << "with data in"
                                 << folder;
    running() = std::move(backend);
    return Outcome::Started;
}

void EmbeddedBackend::stop()
{
    running().reset();
}

bool EmbeddedBackend::isRunning()
{
    return running() && running()->isRunning();
}

} // namespace orvek
