/*
 * Runs the backend's core and its HTTP server on a thread of their own and lets other threads
 * start, stop and steer them. start() settles the configuration and TLS on the caller's thread,
 * then builds the core and the server on the new one and waits for the outcome; stop() takes them
 * down there in the reverse order. The remaining methods forward to m_core or m_server while these
 * exist and otherwise do nothing or return an empty value.
 */
#include "backend/local_backend.h"
#include "backend/backend_core.h"
#include "backend/http/http_server.h"
#include "backend/tls/tls_identity.h"
#include "backend/tls/tls_server.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <functional>
#include <future>

#include <stdexcept>

namespace orvek::backend {

// Returns nothing for plain http. Naming either file asks for https even where the address alone
// would not; without files the identity comes from the data directory. Also sets m_fingerprint,
// which is left alone for plain http.
std::optional<QSslConfiguration> LocalBackend::tlsFor(const QHostAddress &address, const Options &options,
                                                     const QString &dataDir)
{
    const bool given = !options.tlsCertificateFile.isEmpty() || !options.tlsKeyFile.isEmpty();
    if (!given && !tls::servesTls(address, options.tlsOnLoopback))
        return std::nullopt;
    if (!QSslSocket::supportsSsl())
        throw std::runtime_error("https is needed here, but Qt finds no TLS library (OpenSSL 3)");
    if (given && (options.tlsCertificateFile.isEmpty() || options.tlsKeyFile.isEmpty()))
        throw std::runtime_error("a certificate file and its key file are needed together");
    const tls::TlsIdentity identity = given ? tls::readTlsIdentity(options.tlsCertificateFile, options.tlsKeyFile)
                                            : tls::dataDirectoryTlsIdentity(dataDir);
    m_fingerprint = identity.fingerprint();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(identity.chain);
    configuration.setPrivateKey(identity.key);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    // Clients are not asked for a certificate of their own.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

namespace {

// The http server takes the connections whose handshake a server of our own has
// finished (tls/tls_server.h); 0 when the port cannot be had.
quint16 listenHttps(HttpServer &server, const QHostAddress &address, quint16 port,
                    const QSslConfiguration &configuration, const tls::HandshakeBounds &bounds)
{
    // The server is the parent, so a listener that works is deleted together with it.
    auto *listener = new tls::TlsServer(configuration, bounds, &server);
    if (!listener->listen(address, port)) {
        delete listener;
        return 0;
    }
    // Only once it listens, as Qt expects of a server that is bound.
    server.bind(listener);
    // The port really in use: when `port` is 0 the system has picked one.
    return listener->serverPort();
}

} // namespace

LocalBackend::LocalBackend() = default;

LocalBackend::~LocalBackend() { stop(); }

QUrl LocalBackend::start(const Options &options)
{
    if (isRunning())
        throw std::runtime_error("the backend is already running");
    const QHostAddress address(options.listenAddress);
    if (address.isNull())
        throw std::runtime_error("invalid listen address");
    BackendConfig config = BackendConfig::load(options.dataDir, options.anonKey);
    // Whatever can fail without the thread comes before it is made, so an exception up to here
    // leaves no thread to take down.
    const std::optional<QSslConfiguration> https = tlsFor(address, options, config.dataDir);

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName("orvek-backend");
    m_thread->start();
    quint16 port = 0;
    std::string failure;
    // Lives on the new thread, so that calls invoked on it run there.
    auto *context = new QObject;
    context->moveToThread(m_thread.get());
    // Blocks until the lambda is done, which is what lets it use the locals by reference. Core and
    // server are created inside it because Qt objects belong to the thread that makes them.
    QMetaObject::invokeMethod(
        context,
        [&] {
            // An exception must not escape into the thread's event loop; its text is carried over
            // in `failure` and thrown again on the caller's thread.
            try {
                m_core = new BackendCore(std::move(config));
                RequestLanes lanes;
                lanes.kinds = BackendCore::laneKinds();
                // The server's callbacks keep a plain pointer to the core, so the core has to
                // outlive the server; stop() deletes them in that order.
                lanes.placeOf = [core = m_core](const HttpRequest &request) { return core->placeOf(request); };
                lanes.bounds = &BackendCore::laneBounds;
                lanes.run = [core = m_core](size_t lane, HttpRequest request, std::function<void(HttpResponse)> answer,
                                            std::function<void()> free) {
                    core->run(lane, std::move(request), std::move(answer), std::move(free));
                };
                m_server = new HttpServer(std::move(lanes));
                port = https ? listenHttps(*m_server, address, options.port, *https, options.handshakes)
                             : m_server->listen(address, options.port);
                if (port == 0)
                    failure = "cannot listen on " + options.listenAddress.toStdString() + ":"
                              + std::to_string(options.port);
            } catch (const std::exception &e) {
                failure = e.what();
            }
        },
        Qt::BlockingQueuedConnection);
    context->deleteLater();
    if (!failure.empty()) {
        // Copes with a half-finished start: m_server is still null when making the core has
        // failed.
        stop();
        throw std::runtime_error(failure);
    }
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]"
                                                                           : address.toString();
    m_url = QUrl(QStringLiteral("%1://%2:%3").arg(https ? QStringLiteral("https") : QStringLiteral("http"), host,
                                                   QString::number(port)));
    return m_url;
}

// Does nothing when there is no thread, so the destructor may follow an earlier stop(). Call it
// from another thread than the backend's: it waits for work done there and would block itself.
void LocalBackend::stop()
{
    if (!m_thread)
        return;
    // Holds are lifted first: a request still held on its lane would keep idle() false, and the
    // wait below would not end.
    if (m_core) {
        m_core->holdCommits(false);
        m_core->holdStrangerSignIns(false);
        m_core->holdRequests({});
    }
    // Pending delayed answers and requests not yet started are dropped first;
    // the lanes are stopped once no request is left on them, and the server
    // deleted after them, as they post to it.
    auto *context = new QObject;
    context->moveToThread(m_thread.get());
    std::promise<void> done;
    // Tries again every millisecond instead of blocking, because lanes report that they are free
    // through this thread's event loop. The lambda refers to locals of stop(), which stay alive
    // until `done` is set.
    std::function<void()> attempt = [&] {
        if (m_server && !m_server->idle()) {
            QTimer::singleShot(1, context, attempt);
            return;
        }
        if (m_core)
            m_core->stopLanes();
        delete m_server;
        m_server = nullptr;
        delete m_core;
        m_core = nullptr;
        done.set_value();
    };
    QMetaObject::invokeMethod(
        context,
        [&] {
            // Before the first attempt, so that no new request starts while the running ones
            // finish.
            if (m_server)
                m_server->beginShutdown();
            attempt();
        },
        Qt::QueuedConnection);
    done.get_future().wait();
    context->deleteLater();
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_url.clear();
    m_fingerprint.clear();
}

bool LocalBackend::isRunning() const { return m_thread && m_server; }

QString LocalBackend::anonKey() const { return m_core ? m_core->config().anonKey : QString(); }
QString LocalBackend::dataDir() const { return m_core ? m_core->config().dataDir : QString(); }
QByteArray LocalBackend::jwtSecret() const { return m_core ? m_core->config().jwtSecret : QByteArray(); }

// This and the other settings below act only on a running backend: a call before start() is lost,
// and stop() discards what was set together with the server and the core.
void LocalBackend::setResponseDelay(std::chrono::milliseconds delay, const QString &pathPrefix)
{
    if (m_server)
        m_server->setResponseDelay(delay, pathPrefix);
}

int LocalBackend::heldAnswers() const
{
    return m_server ? m_server->heldAnswers() : 0;
}

// Counts begin again at zero with each start(), as they belong to the server.
AnswerTotals LocalBackend::answerTotals() const
{
    return m_server ? m_server->answerTotals() : AnswerTotals{};
}

void LocalBackend::holdCommits(bool hold)
{
    if (m_core)
        m_core->holdCommits(hold);
}

int LocalBackend::heldCommits() const { return m_core ? m_core->heldCommits() : 0; }

void LocalBackend::holdStrangerSignIns(bool hold)
{
    if (m_core)
        m_core->holdStrangerSignIns(hold);
}

int LocalBackend::heldStrangerSignIns() const { return m_core ? m_core->heldStrangerSignIns() : 0; }

void LocalBackend::holdRequests(std::function<bool(const HttpRequest &)> which)
{
    if (m_core)
        m_core->holdRequests(std::move(which));
}

int LocalBackend::heldRequests() const { return m_core ? m_core->heldRequests() : 0; }

void LocalBackend::watchSignIns(SignInWatcher watcher)
{
    if (m_core)
        m_core->watchSignIns(std::move(watcher));
}

void LocalBackend::moveClock(std::chrono::seconds by)
{
    if (m_core)
        m_core->moveClock(by);
}

void LocalBackend::setRequestFailure(const QByteArray &method, const QString &pathPrefix)
{
    // Runs on the caller's thread while the server may be handling requests; the server's own lock
    // covers that.
    if (m_server)
        m_server->setRequestFailure(method, pathPrefix);
}

} // namespace orvek::backend
