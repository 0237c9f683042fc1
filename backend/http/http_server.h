#pragma once

#include "backend/http/fair_turns.h"
#include "backend/http/http_types.h"

#include <QAbstractHttpServer>
#include <QList>
#include <QPointer>
#include <QSet>

class QTimer;

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

// Where requests are answered: lanes (threads) of their own, each of one kind.
// A request whose kind has no lane goes to the first lane.
struct RequestLanes
{
    std::vector<LaneKind> kinds{LaneKind::Writes};
    std::function<LanePlace(const HttpRequest &)> placeOf;
    // The bounds of a kind whose callers take turns (FairTurns), none for kinds
    // whose requests go in the order they came.
    std::function<std::optional<LaneBounds>(LaneKind)> bounds;
    // Answers the request on that lane; `answer` and `free` may be called from
    // any thread (see BackendCore::run).
    std::function<void(size_t lane, HttpRequest request, std::function<void(HttpResponse)> answer,
                       std::function<void()> free)>
        run;
};

// QtHttpServer front: turns each request into an HttpRequest, hands it to a
// free lane, writes the answer when it comes. This thread only reads and
// writes sockets, so a long request holds up nobody but the requests that
// must wait for it: writes after a write (one at a time, in the order they
// came), sign-ins after a sign-in of the same kind (one at a time, callers
// taking turns: FairTurns) and the next request on the same connection
// (answers leave a connection in the order its requests came). A request over
// its kind's bounds is answered the bounds' refusal in its connection's turn,
// without a lane. A test hook can hold answers back.
class HttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    explicit HttpServer(RequestLanes lanes, QObject *parent = nullptr);

    // Answers to requests whose path starts with `pathPrefix` (all when
    // empty) are sent `delay` after they are ready. The work itself is
    // already done (and committed) when the wait starts.
    void setResponseDelay(std::chrono::milliseconds delay, const QString &pathPrefix = {});
    // Requests of that method whose path starts with `pathPrefix` are answered
    // 503 without being handled, as a failing network or proxy would; an empty
    // method ends it.
    void setRequestFailure(const QByteArray &method, const QString &pathPrefix = {});

    // On the server's thread: ends every pending delay (those answers are
    // dropped), drops requests not yet started and refuses new ones; idle()
    // tells when no request is left on a lane or waiting, so the lanes can be
    // stopped and the server deleted safely.
    void beginShutdown();
    bool idle() const { return m_running == 0 && m_delayed.isEmpty(); }
    // How many answers have been held back so far: a test waits for its
    // request to be held before it changes the delay for the next ones.
    int heldAnswers() const { return m_heldAnswers.load(); }
    // Safe from any thread.
    AnswerTotals answerTotals() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Job
    {
        QTcpSocket *key = nullptr; // identifies the connection, even once it is gone
        QPointer<QTcpSocket> socket;
        HttpRequest request;
        LaneKind kind = LaneKind::Writes;
        Clock::time_point started;
        std::optional<FairTurns::Id> turn;      // taken by m_turns until its lane is free
        std::optional<HttpResponse> refusal;    // over its kind's bounds: answered without a lane
    };
    // Takes the job's turn on a kind with bounds, or sets its refusal; may tell
    // a waiting job to wait instead, to make room.
    void takeTurn(Job &job, const LanePlace &place, const LaneBounds &bounds);
    void answerAtOnce(Job job);
    void schedule();
    // Starts the `ready` jobs of a kind with bounds whose turn it is, while a lane of theirs is free.
    void startTurns(LaneKind kind, std::vector<FairTurns::Id> &ready);
    std::optional<size_t> freeLaneFor(LaneKind kind) const;
    void start(size_t lane, Job job);
    void deliver(QTcpSocket *key, QPointer<QTcpSocket> socket, HttpResponse response, const QString &path,
                 Clock::time_point started);
    void write(QTcpSocket *socket, const HttpResponse &response, Clock::time_point started);
    std::chrono::milliseconds delayFor(const QString &path) const;
    bool failsOnPurpose(const QByteArray &method, const QString &path) const;
    // Hands the body to the socket as it is (the socket keeps a reference,
    // not a copy) and counts the answer once its last byte has left.
    void sendBody(QTcpSocket *socket, const QByteArray &body, Clock::time_point started);

    RequestLanes m_lanes;
    std::vector<bool> m_laneBusy;
    std::deque<Job> m_queue;
    QSet<QTcpSocket *> m_answering; // connections with a request on a lane or an answer on its way
    std::map<LaneKind, FairTurns> m_turns;     // of the kinds with bounds
    FairTurns::Id m_lastTurn = 0;
    int m_running = 0;              // requests on a lane
    QList<QTimer *> m_delayed;      // answers held back by the test hook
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
