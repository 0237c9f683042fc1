#pragma once

#include "backend/sign_in_watch.h"
#include "backend/tls/handshake_bounds.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace orvek::backend {

class BackendCore;
class HttpServer;
struct AnswerTotals;
struct HttpRequest;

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
        // https: always beyond loopback; on a loopback address too when asked, or when a
        // certificate is given. Without the shop's own files the data directory's pair is used.
        bool tlsOnLoopback = false;
        QString tlsCertificateFile; // PEM: the certificate, then its chain
        QString tlsKeyFile;         // PEM, without a passphrase
        tls::HandshakeBounds handshakes;
    };

    LocalBackend();
    ~LocalBackend();
    LocalBackend(const LocalBackend &) = delete;
    LocalBackend &operator=(const LocalBackend &) = delete;

    // Opens the database (migrating it), listens, and returns the base URL,
    // e.g. "http://127.0.0.1:43121" or "https://0.0.0.0:54329". Throws
    // std::runtime_error on failure.
    QUrl start(const Options &options);
    void stop();
    bool isRunning() const;

    QUrl url() const { return m_url; }
    QString anonKey() const;
    QString dataDir() const;
    // The served certificate's SHA-256 fingerprint ("AB:CD:…"), "" over plain http.
    QString certificateFingerprint() const { return m_fingerprint; }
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
    // Test hook: hold strangers' sign-ins where their slow work starts (see
    // BackendCore::holdStrangerSignIns).
    void holdStrangerSignIns(bool hold);
    int heldStrangerSignIns() const;
    // Test hook: hold the requests `which` picks before they are answered (see
    // BackendCore::holdRequests); an empty `which` lets them go.
    void holdRequests(std::function<bool(const HttpRequest &)> which);
    int heldRequests() const;
    // Test hook: watch sign-ins (see BackendCore::watchSignIns).
    void watchSignIns(SignInWatcher watcher);
    // Test hook: move the clock sign-in's limits read (see BackendCore::moveClock).
    void moveClock(std::chrono::seconds by);
    // Test hook: fail requests on purpose (see HttpServer::setRequestFailure).
    void setRequestFailure(const QByteArray &method, const QString &pathPrefix = {});

private:
    // The https set-up for this address, none for plain http; throws when it is needed
    // and cannot be made.
    std::optional<QSslConfiguration> tlsFor(const QHostAddress &address, const Options &options,
                                            const QString &dataDir);

    std::unique_ptr<QThread> m_thread;
    BackendCore *m_core = nullptr;   // lives on m_thread
    HttpServer *m_server = nullptr;  // lives on m_thread
    QUrl m_url;
    QString m_fingerprint;
};

} // namespace orvek::backend
