#pragma once

#include "journeys/support/journey_app.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace orvek::journey {

// The shop's own server, `orvek-backend`, started as a shop starts it for several
// terminals: a process of its own over a fresh data folder, serving https with the
// certificate it makes at its first start, as it does on the shop's network. It listens
// on a loopback port it picks, told to keep to https there too.
class StandaloneBackend
{
public:
    StandaloneBackend() = default;
    ~StandaloneBackend();
    StandaloneBackend(const StandaloneBackend &) = delete;
    StandaloneBackend &operator=(const StandaloneBackend &) = delete;

    // Starts it and waits until it listens; false with the reason in `error()`.
    bool start();
    // Before start(): how long a terminal's claim on a held order lasts unrenewed
    // (the server's setting), so that a journey sees a killed terminal's claim lapse.
    void setHeldOrderLeaseSeconds(int seconds);
    // Whether the process still runs.
    bool running() const { return m_process.state() == QProcess::Running; }
    // What a terminal's configuration names: the address, the data folder, the key.
    const SharedBackend &shared() const { return m_shared; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dataDir;
    QProcess m_process;
    SharedBackend m_shared;
    QString m_error;
};

} // namespace orvek::journey
