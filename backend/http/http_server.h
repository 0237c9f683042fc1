#pragma once

#include "backend/http/http_types.h"

#include <QAbstractHttpServer>
#include <QList>

class QEventLoop;

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

namespace orvek::backend {

// What a server has answered since it started, for benchmarks: the answers,
// the body bytes it sent (compressed when they went compressed), and the time
// from taking each request until its answer was ready (handled and compressed)
// and until its last byte was handed to the operating system.
struct AnswerTotals
{
    qint64 answers = 0;
    qint64 bodyBytes = 0;
    std::chrono::nanoseconds untilReady{0};
    std::chrono::nanoseconds untilSent{0};
};

// QtHttpServer front: turns each request into an HttpRequest, asks the
// handler, writes the answer. A test hook can hold answers back.
class HttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    using Clock = std::chrono::steady_clock;
    explicit HttpServer(Handler handler, QObject *parent = nullptr);

    // Answers to requests whose path starts with `pathPrefix` (all when
    // empty) are sent `delay` after they are ready. The work itself is
    // already done (and committed) when the wait starts.
    void setResponseDelay(std::chrono::milliseconds delay, const QString &pathPrefix = {});
    // Requests of that method whose path starts with `pathPrefix` are answered
    // 503 without being handled, as a failing network or proxy would; an empty
    // method ends it.
    void setRequestFailure(const QByteArray &method, const QString &pathPrefix = {});

    // On the server's thread: ends every pending delay (those answers are
    // dropped) and refuses new ones; idle() tells when no request is left
    // waiting, so the server can be deleted safely.
    void beginShutdown();
    bool idle() const { return m_waits.isEmpty(); }
    // How many answers have been held back so far: a test waits for its
    // request to be held before it changes the delay for the next ones.
    int heldAnswers() const { return m_heldAnswers.load(); }
    // Safe from any thread.
    AnswerTotals answerTotals() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    std::chrono::milliseconds delayFor(const QString &path) const;
    bool failsOnPurpose(const QByteArray &method, const QString &path) const;
    // Hands the body to the socket as it is (the socket keeps a reference,
    // not a copy) and counts the answer once its last byte has left.
    void sendBody(QTcpSocket *socket, const QByteArray &body, Clock::time_point started);

    Handler m_handler;
    QList<QEventLoop *> m_waits;
    bool m_shuttingDown = false;
    mutable std::mutex m_delayMutex;
    std::chrono::milliseconds m_delay{0};
    std::atomic<int> m_heldAnswers{0};
    std::atomic<qint64> m_answers{0};
    std::atomic<qint64> m_bodyBytes{0};
    std::atomic<qint64> m_readyNanos{0};
    std::atomic<qint64> m_sentNanos{0};
    QString m_delayPrefix;
    QByteArray m_failMethod;
    QString m_failPrefix;
};

} // namespace orvek::backend
