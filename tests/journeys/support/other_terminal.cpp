/*
 * Starts the running test a second time in a process of its own and drives it over a local socket,
 * one JSON object a line in each direction. start() listens, then passes the channel's name and
 * the backend to the new process in an environment variable; there backendOfFirstTerminal() and
 * serveSteps() read it back. Steps go strictly in turn: run() writes one and waits for its answer
 * before another can be sent. The waits in run(), start() and finish() keep this process's events
 * running and end early when the other process is gone.
 */
#include "journeys/support/other_terminal.h"

#include "journeys/support/screen.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvek::journey {

namespace {

// What the first terminal hands the other: where to reach it and the backend to use.
constexpr auto otherTerminalVariable = "ORVEK_JOURNEY_OTHER_TERMINAL";
// Reserved: serveSteps() returns on it without an answer, so a journey's own step of this name
// would never be taken.
constexpr auto lastStep = "quit";
// A home the other terminal's process takes instead of one of its own, and whether it
// was a terminal's home before (then its backend's certificate is trusted already).
constexpr auto keptHomeVariable = "ORVEK_JOURNEY_HOME";
// Only its being non-empty counts.
constexpr auto startedAgainVariable = "ORVEK_JOURNEY_STARTED_AGAIN";

// Compact JSON escapes the line breaks inside its strings, so the one added here is the only one
// and canReadLine() means a whole message, even for an error text of several lines.
QByteArray otherTerminalLine(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// A step may wait several times for its conditions; only a failure reaches this.
int otherTerminalStepBound()
{
    return int(Screen::stepTimeout().count()) * 10;
}

} // namespace

// Must be called inside a running test, whose name it reads. A second start on the same object
// needs killHard() first, which frees the server and the process.
bool OtherTerminal::start(const SharedBackend &backend, QString &error)
{
    // A fresh name for each start, so journeys running side by side never share a channel.
    const QString channelName = QStringLiteral("orvek-journey-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    // Listening comes before the process starts, so the channel exists by the time serveSteps()
    // connects.
    if (!m_server.listen(channelName)) {
        error = QStringLiteral("no channel for the other terminal: %1").arg(m_server.errorString());
        return false;
    }
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Its own X server: one display each, so every click lands on the window it was meant for.
    environment.remove(QStringLiteral("ORVEK_JOURNEY_DISPLAY"));
    environment.insert(QString::fromLatin1(otherTerminalVariable),
                       QString::fromUtf8(QJsonDocument(QJsonObject{{"channel", m_server.fullServerName()},
                                                                   {"url", backend.url},
                                                                   {"dataDir", backend.dataDir},
                                                                   {"anonKey", backend.anonKey},
                                                                   {"fingerprint", backend.certificateFingerprint}})
                                             .toJson(QJsonDocument::Compact)));
    m_process.setProcessEnvironment(environment);
    // The other process's log, its failed checks included, comes out in this one's.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter names exactly this test in this window, as in
    // "Window/SaleJourney.RingUpAndPay/Wide", so the exit code finish() answers is that one test's
    // result.
    m_process.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                                QString::fromUtf8(test->name()))});
    if (!m_process.waitForStarted()) {
        error = QStringLiteral("the other terminal did not start: %1").arg(m_process.errorString());
        return false;
    }
    // Its application comes up first, then it asks for steps.
    if (!QTest::qWaitFor([this] { return m_server.hasPendingConnections() || !running(); }, otherTerminalStepBound())
        || !m_server.hasPendingConnections()) {
        // The wait also ends when the process does, so the connection is looked for once more to
        // tell the two apart.
        error = QStringLiteral("the other terminal never asked for its steps");
        return false;
    }
    m_channel = m_server.nextPendingConnection();
    return true;
}

// A process killed by a signal, as killHard() does, counts as crashed here.
QString OtherTerminal::ended() const
{
    return m_process.exitStatus() == QProcess::CrashExit
               ? QStringLiteral(": the other terminal crashed (%1)").arg(m_process.errorString())
               : QStringLiteral(": the other terminal has ended (exit code %1)").arg(m_process.exitCode());
}

QString OtherTerminal::run(const QString &step, const QStringList &arguments)
{
    const QString what = QStringLiteral("the other terminal's step %1").arg(step);
    if (!m_channel || !running())
        throw StepFailed((what + ended()).toStdString());
    // Without the flush the step could stay in the socket's buffer until events run again.
    m_channel->write(otherTerminalLine({{"step", step}, {"arguments", QJsonArray::fromStringList(arguments)}}));
    m_channel->flush();
    if (!QTest::qWaitFor([this] { return m_channel->canReadLine() || !running(); }, otherTerminalStepBound())
        || !m_channel->canReadLine())
        throw StepFailed((what + (running() ? QStringLiteral(" never ended") : ended())).toStdString());
    // An answer that is no JSON object reads as an empty one, whose missing "ok" counts as a
    // failure below.
    const QJsonObject answer = QJsonDocument::fromJson(m_channel->readLine()).object();
    if (!answer.value(QLatin1String("ok")).toBool())
        throw StepFailed((what + QStringLiteral(" failed there: ") + answer.value(QLatin1String("error")).toString()).toStdString());
    return answer.value(QLatin1String("value")).toString();
}

// The last step gets no answer; the process's end is the reply. When the process has ended
// already, only its exit code is read.
int OtherTerminal::finish()
{
    if (m_channel && running()) {
        m_channel->write(otherTerminalLine({{"step", QLatin1String(lastStep)}}));
        m_channel->flush();
    }
    const bool ended = QTest::qWaitFor([this] { return !running(); }, otherTerminalStepBound());
    // A crash and a process still running after the wait both answer -1; one still running is left
    // to the destructor.
    if (!ended || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

bool OtherTerminal::startKeepingHome(const SharedBackend &backend, QString &error)
{
    // A home kept from an earlier call is deleted here with its data.
    m_keptHome = std::make_unique<QTemporaryDir>();
    if (!m_keptHome->isValid()) {
        error = QStringLiteral("no home for the other terminal");
        return false;
    }
    // start() hands the other process this process's environment.
    qputenv(keptHomeVariable, m_keptHome->path().toLocal8Bit());
    // start() copies the environment, so the variable is needed only during the call; left set, it
    // would give the same home to a later plain start().
    const bool started = start(backend, error);
    qunsetenv(keptHomeVariable);
    return started;
}

void OtherTerminal::killHard()
{
    if (running()) {
        m_process.kill();
        // Waiting brings the process to its ended state, without which startAgain() could not
        // start it anew.
        m_process.waitForFinished();
    }
    // Deleted before its server closes, and set to null so that a later run() throws instead of
    // writing to it.
    delete m_channel;
    m_channel = nullptr;
    m_server.close();
}

bool OtherTerminal::startAgain(const SharedBackend &backend, QString &error)
{
    if (!m_keptHome) {
        error = QStringLiteral("the other terminal kept no home to start again on");
        return false;
    }
    qputenv(keptHomeVariable, m_keptHome->path().toLocal8Bit());
    // Makes backendOfFirstTerminal() leave the fingerprint empty, so that JourneyTest::SetUp()
    // does not wait for a certificate sheet.
    qputenv(startedAgainVariable, "1");
    const bool started = start(backend, error);
    qunsetenv(keptHomeVariable);
    qunsetenv(startedAgainVariable);
    return started;
}

OtherTerminal::~OtherTerminal()
{
    if (!running())
        return;
    // Letting go of the channel ends its steps and then its journey; it is stopped only
    // when it does not end.
    if (m_channel)
        m_channel->abort();
    if (!m_process.waitForFinished(otherTerminalStepBound())) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

// Answers nothing when the variable is unset, which is how a journey knows that it is the first
// terminal.
std::optional<SharedBackend> backendOfFirstTerminal()
{
    const QByteArray text = qgetenv(otherTerminalVariable);
    if (text.isEmpty())
        return std::nullopt;
    const QJsonObject given = QJsonDocument::fromJson(text).object();
    // Started again on its kept home, the terminal trusts the server already: no sheet shows.
    const bool trusted = !qEnvironmentVariableIsEmpty(startedAgainVariable);
    return SharedBackend{given.value(QLatin1String("url")).toString(), given.value(QLatin1String("dataDir")).toString(),
                         given.value(QLatin1String("anonKey")).toString(),
                         trusted ? QString() : given.value(QLatin1String("fingerprint")).toString()};
}

void serveSteps(Screen &screen, const std::function<QString(const QString &step, const QStringList &arguments)> &takeStep)
{
    const QJsonObject given = QJsonDocument::fromJson(qgetenv(otherTerminalVariable)).object();
    QLocalSocket channel;
    channel.connectToServer(given.value(QLatin1String("channel")).toString());
    // The failure is recorded and no step is served; the first terminal then sees this process end
    // without a connection.
    if (!channel.waitForConnected(int(Screen::stepTimeout().count()))) {
        ADD_FAILURE() << "the first terminal's channel cannot be reached: " << qPrintable(channel.errorString());
        return;
    }
    for (;;) {
        // The application keeps running between steps: the board follows the others,
        // answers arrive.
        while (!channel.canReadLine()) {
            // Looked at only when no whole line is waiting, so a step that arrived before the
            // channel closed is still taken.
            if (channel.state() != QLocalSocket::ConnectedState)
                return;
            // Sleeps until something happens; a new step or the closed channel wakes it too.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // processEvents() alone leaves objects given to deleteLater() alive here, so they are
            // deleted explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        const QJsonObject asked = QJsonDocument::fromJson(channel.readLine()).object();
        const QString step = asked.value(QLatin1String("step")).toString();
        if (step == QLatin1String(lastStep))
            return;
        QJsonObject answer;
        // HasFailure() covers the whole test so far; without this an earlier failure would be
        // blamed on this step.
        const bool failedBefore = ::testing::Test::HasFailure();
        try {
            QStringList arguments;
            for (const auto &argument : asked.value(QLatin1String("arguments")).toArray())
                arguments.append(argument.toString());
            answer = {{"ok", true}, {"value", takeStep(step, arguments)}};
        } catch (const std::exception &failure) {
            // Recorded here as well as answered, so this process's exit code tells of the failure
            // too. The loop goes on to the next step.
            ADD_FAILURE() << "step " << qPrintable(step) << ": " << failure.what();
            answer = {{"ok", false}, {"error", QString::fromUtf8(failure.what())}};
        }
        // A failed EXPECT does not throw, so it is found here; an exception's own text is kept
        // because "ok" is false by then.
        if (!failedBefore && ::testing::Test::HasFailure() && answer.value(QLatin1String("ok")).toBool())
            answer = {{"ok", false}, {"error", QStringLiteral("a check failed (see its log)")}};
        if (!answer.value(QLatin1String("ok")).toBool())
            answer.insert(QLatin1String("error"), answer.value(QLatin1String("error")).toString()
                                                      + QStringLiteral("; route %1, the window shows:\n  %2")
                                                            .arg(screen.route(), screen.shownTexts().join(QStringLiteral("\n  "))));
        channel.write(otherTerminalLine(answer));
        channel.flush();
    }
}

} // namespace orvek::journey
