#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QThread;

namespace orvek::backend {

class BackendCore;
class HttpServer;
struct AnswerTotals;

// The local backend: HTTP on its own thread over one SQLite database in a
// data directory. Embedded in the app, run by orvek-backend, or started by
// tests on 127.0.0.1 port 0.
class LocalBackend
{
public:
    struct Options
    {
        QString dataDir;
        QString listenAddress = "127.0.0.1";
        quint16 port = 0;  // 0: any free port
        QString anonKey;   // empty: the data directory's setting (created on first start)
    };

    LocalBackend();
    ~LocalBackend();
    LocalBackend(const LocalBackend &) = delete;
    LocalBackend &operator=(const LocalBackend &) = delete;

    // Opens the database (migrating it), listens, and returns the base URL,
    // e.g. "http://127.0.0.1:43121". Throws std::runtime_error on failure.
    QUrl start(const Options &options);
    void stop();
    bool isRunning() const;

    QUrl url() const { return m_url; }
    QString anonKey() const;
    QString dataDir() const;
    // The token signing secret, for tools that mint tokens (tests).
    QByteArray jwtSecret() const;

    // Test hook: hold back answers (see HttpServer::setResponseDelay).
    void setResponseDelay(std::chrono::milliseconds delay, const QString &pathPrefix = {});
    // Answers held back by that delay so far.
    int heldAnswers() const;
    // What the server has answered so far (see AnswerTotals), for benchmarks.
    AnswerTotals answerTotals() const;
    // Test hook: hold requests just before they commit (see BackendCore::holdCommits).
    void holdCommits(bool hold);
    int heldCommits() const;
    // Test hook: hold sign-ins where their slow work starts (see BackendCore::holdSignIns).
    void holdSignIns(bool hold);
    int heldSignIns() const;
    // Test hook: fail requests on purpose (see HttpServer::setRequestFailure).
    void setRequestFailure(const QByteArray &method, const QString &pathPrefix = {});

private:
    std::unique_ptr<QThread> m_thread;
    BackendCore *m_core = nullptr;   // lives on m_thread
    HttpServer *m_server = nullptr;  // lives on m_thread
    QUrl m_url;
};

} // namespace orvek::backend
