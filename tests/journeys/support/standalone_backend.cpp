/*
 * Runs the backend as a child process on a loopback port and gathers in m_shared what it takes to
 * reach it. The data folder and key are set before the launch; the address and certificate
 * fingerprint are read from the process's output, so they hold only once start() has returned
 * true. The destructor ends the process.
 */
#include "journeys/support/standalone_backend.h"

#include "journeys/support/screen.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTest>

namespace orvek::journey {

void StandaloneBackend::setHeldOrderLeaseSeconds(int seconds)
{
    // Written to disk when the object goes out of scope, so the file is complete on return.
    QSettings settings(m_dataDir.path() + QStringLiteral("/backend.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("held_order_lease_seconds"), seconds);
}

bool StandaloneBackend::start()
{
    if (!m_dataDir.isValid()) {
        m_error = QStringLiteral("no data folder for the backend");
        return false;
    }
    m_shared.dataDir = m_dataDir.path();
    m_shared.anonKey = QStringLiteral("journey-shop-key");
    // Its log goes where the journey's does; its first line on standard output names
    // the address it listens on, the next its certificate's fingerprint.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system pick a free one, which is why the address must be read back.
    m_process.start(QString::fromLocal8Bit(ORVEK_BACKEND_EXECUTABLE),
                    {QStringLiteral("--data"), m_shared.dataDir, QStringLiteral("--listen"),
                     QStringLiteral("127.0.0.1:0"), QStringLiteral("--anon-key"), m_shared.anonKey,
                     QStringLiteral("--tls-on-loopback")});
    if (!m_process.waitForStarted()) {
        m_error = QStringLiteral("%1 did not start: %2").arg(QString::fromLocal8Bit(ORVEK_BACKEND_EXECUTABLE), m_process.errorString());
        return false;
    }
    // 95 characters are 32 bytes as hex pairs with 31 colons between: 64 + 31.
    static const QRegularExpression listening(QStringLiteral("listening on (https://\\S+)\\s+"
                                                             "certificate fingerprint \\(SHA-256\\): ([0-9A-F:]{95})"));
    QString said;
    const bool up = QTest::qWaitFor(
        [&] {
            // Output may arrive in pieces, so it is gathered until both lines match.
            said += QString::fromLocal8Bit(m_process.readAllStandardOutput());
            if (const auto match = listening.match(said); match.hasMatch()) {
                m_shared.url = match.captured(1);
                while (m_shared.url.endsWith(u'/'))
                    m_shared.url.chop(1);
                m_shared.certificateFingerprint = match.captured(2);
                return true;
            }
            // A process that has ended also stops the wait; the empty address below then tells it
            // from success.
            return !running();
        },
        int(Screen::stepTimeout().count()));
    if (!up || m_shared.url.isEmpty()) {
        m_error = QStringLiteral("the backend did not listen: %1").arg(said);
        return false;
    }
    return true;
}

StandaloneBackend::~StandaloneBackend()
{
    if (!running())
        return;
    // SIGTERM: it stops its server and closes the database, as on a shop's shutdown.
    m_process.terminate();
    if (!m_process.waitForFinished(int(Screen::stepTimeout().count())))
        m_process.kill();
    m_process.waitForFinished();
}

} // namespace orvek::journey
