#pragma once

#include "journeys/support/journey_app.h"

#include <QLocalServer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QLocalSocket;

namespace orvek::journey {

class Screen;

// Another terminal of the same shop: the running journey started again in a process of
// its own (its own X server, home, data and device), whose application is pointed at the
// shared backend and which takes its steps when this process asks for them, so that one
// journey walks both terminals in the order a shop's day brings.
//
// In this process:
//   other.start(backend.shared(), error);
//   const QString number = other.run("holdAnOrder", {"Butter Bun"});
// In the other (the same test, which finds itself asked): serveSteps(screen, [this](...) {...}).
class OtherTerminal
{
public:
    OtherTerminal() = default;
    ~OtherTerminal();
    OtherTerminal(const OtherTerminal &) = delete;
    OtherTerminal &operator=(const OtherTerminal &) = delete;

    // Starts the running test in a new process and waits until it is ready for steps;
    // false with the reason in `error`.
    bool start(const SharedBackend &backend, QString &error);
    // Takes a step there and answers what it answers; throws StepFailed when the step
    // fails (with what that window shows) or the process has ended.
    QString run(const QString &step, const QStringList &arguments = {});
    bool running() const { return m_process.state() == QProcess::Running; }
    // Lets that journey end as journeys end (its own checks at the end) and answers its
    // exit code, -1 when it did not end on its own.
    int finish();

    // Like start(), with a home (data, settings, the secure store) that outlives the
    // process: the terminal killed by killHard() comes back on it with startAgain(),
    // as a till switched off at the wall keeps its disk.
    bool startKeepingHome(const SharedBackend &backend, QString &error);
    // The process killed at once (SIGKILL): nothing of it runs on, nothing is let go.
    void killHard();
    // The terminal killed by killHard() started again on its kept home; it trusts the
    // backend's certificate already.
    bool startAgain(const SharedBackend &backend, QString &error);

private:
    // Why the process is gone, for a failure's message.
    QString ended() const;

    QLocalServer m_server;
    QLocalSocket *m_channel = nullptr; // the server's child
    QProcess m_process;
    std::unique_ptr<QTemporaryDir> m_keptHome; // startKeepingHome()'s
};

// In the other terminal's process, the shared backend its first terminal named; nothing in
// a journey's own process.
std::optional<SharedBackend> backendOfFirstTerminal();

// Takes the first terminal's steps until it lets go. A step that throws, or fails a check,
// answers its failure together with the route and the texts of this window.
void serveSteps(Screen &screen, const std::function<QString(const QString &step, const QStringList &arguments)> &takeStep);

} // namespace orvek::journey
