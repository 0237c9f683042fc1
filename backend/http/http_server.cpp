/*
 * Queues each request that QtHttpServer hands over as a Job and starts it on a lane once its
 * connection, its kind and, for kinds with bounds, its turn allow. A new request, a finished
 * answer and a freed lane each lead to schedule(), which walks m_queue. start() passes the job to
 * m_lanes.run, whose two callbacks are posted back here: one leads to deliver() and write(), the
 * other frees the lane. The queue, the turns and the lane flags have no lock because they belong
 * to the server's thread; the test settings are guarded by m_delayMutex, and the counters are
 * atomic.
 */
#include "backend/http/http_server.h"
#include "backend/http/compression.h"
#include "backend/http/peer_address.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <set>

namespace orvek::backend {

namespace {

// The names are upper case because failsOnPurpose() compares them byte for byte with the method a
// test has set. A method outside the list is still handled, as "UNKNOWN".
QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "UNKNOWN";
    }
}

// Clients show and compare the reason phrase (a function's refusal carries it), so answers
// written straight to the socket name their status as every other answer does.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // A status outside the list still gets a phrase: 307 gives "OK", 418 gives "Error".
    default: return status < 400 ? "OK" : "Error";
    }
}

// The status line and headers of an answer written straight to the socket,
// for answers that come after handleRequest() has returned.
QByteArray rawAnswerHead(const HttpResponse &response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // The length comes from the body as it is now, after any compression, so the headers must not
    // bring one of their own. A 404 with a body of 12 bytes starts "HTTP/1.1 404 Not Found" and
    // ends with "Content-Length: 12" and the blank line that separates head from body.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    return out;
}

qint64 nanosecondsSince(HttpServer::Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(HttpServer::Clock::now() - start).count();
}

} // namespace

HttpServer::HttpServer(RequestLanes lanes, QObject *parent)
    : QAbstractHttpServer(parent), m_lanes(std::move(lanes))
{
    // Without any lane freeLaneFor() would never find one and every request would wait for good.
    if (m_lanes.kinds.empty())
        m_lanes.kinds.push_back(LaneKind::Writes);
    // Indexed like m_lanes.kinds: a lane's number is its place in both.
    m_laneBusy.assign(m_lanes.kinds.size(), false);
}

void HttpServer::setResponseDelay(std::chrono::milliseconds delay, const QString &pathPrefix)
{
    // Called from other threads while the server's thread answers requests, so delay and prefix
    // change together under the lock.
    std::lock_guard lock(m_delayMutex);
    m_delay = delay;
    m_delayPrefix = pathPrefix;
}

void HttpServer::setRequestFailure(const QByteArray &method, const QString &pathPrefix)
{
    std::lock_guard lock(m_delayMutex);
    m_failMethod = method;
    m_failPrefix = pathPrefix;
}

bool HttpServer::failsOnPurpose(const QByteArray &method, const QString &path) const
{
    std::lock_guard lock(m_delayMutex);
    // An empty method switches the failures off; an empty prefix matches every path.
    return !m_failMethod.isEmpty() && method == m_failMethod && path.startsWith(m_failPrefix);
}

std::chrono::milliseconds HttpServer::delayFor(const QString &path) const
{
    std::lock_guard lock(m_delayMutex);
    if (m_delay.count() <= 0 || !path.startsWith(m_delayPrefix))
        return std::chrono::milliseconds(0);
    return m_delay;
}

AnswerTotals HttpServer::answerTotals() const
{
    // Each counter is read by itself, so while answers go out the totals need not belong to one
    // moment. An answer still leaving is already in `answers` and `bodyBytes` but not yet in
    // `untilSent`.
    AnswerTotals totals;
    totals.answers = m_answers.load();
    totals.bodyBytes = m_bodyBytes.load();
    totals.untilReady = std::chrono::nanoseconds(m_readyNanos.load());
    totals.untilSent = std::chrono::nanoseconds(m_sentNanos.load());
    return totals;
}

void HttpServer::sendBody(QTcpSocket *socket, const QByteArray &body, Clock::time_point started)
{
    if (!body.isEmpty())
        socket->write(body);
    ++m_answers;
    m_bodyBytes += body.size();
    // This counts the head's bytes too, so an answer without a body may also have to wait for the
    // signal below. At 0 everything has been handed over already, and no later signal would report
    // it.
    if (socket->bytesToWrite() == 0) {
        m_sentNanos += nanosecondsSince(started);
        return;
    }
    // A large body leaves in pieces, as fast as the client takes them.
    auto drained = std::make_shared<QMetaObject::Connection>();
    *drained = connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, drained, started] {
        if (socket->bytesToWrite() > 0)
            return;
        // Once only: the socket goes on to carry later answers, whose bytes would otherwise add
        // this answer's time again.
        disconnect(*drained);
        m_sentNanos += nanosecondsSince(started);
    });
}

// Returns true on every path, which tells QtHttpServer that the request has been taken; the answer
// itself usually comes later, through deliver().
bool HttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Job job;
    job.started = Clock::now();
    // Only compared, never dereferenced: the QPointer beside it turns null when the socket is
    // deleted, while the key still finds the connection in m_answering.
    job.key = socket;
    job.socket = socket;
    HttpRequest &r = job.request;
    r.method = methodName(request.method());
    r.path = request.url().path(QUrl::FullyEncoded);
    // Fully encoded text is plain ASCII, so toLatin1() loses nothing, and decodeQuery() sees the
    // escapes the client sent.
    r.query = decodeQuery(request.url().query(QUrl::FullyEncoded).toLatin1());
    r.headers = request.headers();
    r.body = request.body();
    r.peer = peerAddressText(socket->peerAddress());
    if (failsOnPurpose(r.method, r.path)) {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::ServiceUnavailable);
        return true;
    }
    // Nothing may enter the queue any more: schedule() does not look at m_shuttingDown and would
    // start the request on a lane that is about to be stopped.
    if (m_shuttingDown)
        return true;
    const LanePlace place = m_lanes.placeOf ? m_lanes.placeOf(r) : LanePlace{};
    job.kind = place.kind;
    // Comes before the job is queued, so the search for a displaced job in takeTurn() sees only
    // earlier ones. A kind without bounds gets no turn and goes in the order of arrival.
    if (const auto bounds = m_lanes.bounds ? m_lanes.bounds(job.kind) : std::nullopt)
        takeTurn(job, place, *bounds);
    m_queue.push_back(std::move(job));
    schedule();
    return true;
}

// Leaves the job with either a turn or a refusal, never both. A refused job is queued all the
// same, so that its answer keeps its place among those of its connection.
void HttpServer::takeTurn(Job &job, const LanePlace &place, const LaneBounds &bounds)
{
    FairTurns &turns = m_turns[job.kind];
    const FairTurns::Id id = ++m_lastTurn;
    const FairTurns::Admission admission = turns.admit({id, place.caller, place.group}, bounds.turns);
    if (!admission.admitted) {
        job.refusal = bounds.refusal(admission.retryAfter);
        return;
    }
    job.turn = id;
    if (!admission.displaced)
        return;
    // The displaced job stays where it is in the queue and only swaps its turn for a refusal; the
    // schedule() that follows in handleRequest() sends it as soon as its connection is free.
    const auto displaced = std::find_if(m_queue.begin(), m_queue.end(),
                                        [&](const Job &queued) { return queued.turn == admission.displaced; });
    if (displaced != m_queue.end()) {
        displaced->turn.reset();
        displaced->refusal = bounds.refusal(admission.displacedRetryAfter);
    }
}

void HttpServer::answerAtOnce(Job job)
{
    // Holds back the connection's next request until deliver() has finished with this answer. No
    // lane is taken, so m_running stays as it is.
    m_answering.insert(job.key);
    // Posted: the queue is being walked.
    QMetaObject::invokeMethod(
        this,
        [this, job = std::move(job)]() mutable {
            deliver(job.key, job.socket, std::move(*job.refusal), job.request.path, job.started);
        },
        Qt::QueuedConnection);
}

// With the kinds Writes, Reads, Reads and lane 1 busy, a read gets lane 2. A sign-in, which has no
// lane there, may use only lane 0 and gets none while that is busy, even if a read lane is free.
std::optional<size_t> HttpServer::freeLaneFor(LaneKind kind) const
{
    const bool served = std::find(m_lanes.kinds.begin(), m_lanes.kinds.end(), kind) != m_lanes.kinds.end();
    for (size_t i = 0; i < m_lanes.kinds.size(); ++i) {
        const bool takes = served ? m_lanes.kinds[i] == kind : i == 0;
        if (takes && !m_laneBusy[i])
            return i;
    }
    return std::nullopt;
}

void HttpServer::schedule()
{
    // Requests start in the order they came, except that a request need not
    // wait for one of another kind before it: a connection's next request
    // waits for its answer, writes wait for the writer's lane in the order
    // they came, reads take any free read lane, and sign-ins wait for theirs,
    // where their callers take turns.
    QSet<QTcpSocket *> waiting = m_answering;
    // Kinds that found no lane on this walk. Lanes are freed by posted calls, so none becomes free
    // before the walk ends, and a later job of such a kind must not pass the earlier one.
    std::set<LaneKind> kindWaiting;
    std::map<LaneKind, std::vector<FairTurns::Id>> ready; // by turns, once every job has been seen
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (!it->socket) {
            // Gives the turn back, or the request would count against its caller and group for
            // ever.
            if (it->turn)
                m_turns[it->kind].dropped(*it->turn);
            it = m_queue.erase(it); // the client went away before its turn
            continue;
        }
        // A refusal needs no lane, but it still waits for the answers before it on the same
        // connection.
        if (it->refusal && !waiting.contains(it->key)) {
            Job job = std::move(*it);
            it = m_queue.erase(it);
            // `waiting` is a copy made before the walk, so the insert into m_answering by
            // answerAtOnce() does not show here; without this line a later request of the
            // connection could start in the same walk.
            waiting.insert(job.key);
            answerAtOnce(std::move(job));
            continue;
        }
        if (it->turn && !waiting.contains(it->key)) {
            ready[it->kind].push_back(*it->turn);
            // Only the oldest request of a connection becomes a candidate, and what follows it
            // there waits, whatever its kind. The job stays queued until startTurns() picks it.
            waiting.insert(it->key);
            ++it;
            continue;
        }
        const bool inOrder = it->kind != LaneKind::Reads;
        // Say the queue holds a write and a read from connection A, a write from B and a read from
        // C, with one lane for each kind. A's write starts, A's read waits for its connection, B's
        // write finds no lane, and C's read starts.
        if (waiting.contains(it->key) || (inOrder && kindWaiting.count(it->kind))) {
            waiting.insert(it->key);
            ++it;
            continue;
        }
        const std::optional<size_t> lane = freeLaneFor(it->kind);
        if (!lane) {
            waiting.insert(it->key);
            if (inOrder)
                kindWaiting.insert(it->kind);
            ++it;
            continue;
        }
        Job job = std::move(*it);
        it = m_queue.erase(it);
        waiting.insert(job.key);
        start(*lane, std::move(job));
    }
    // After the walk, because startTurns() erases from m_queue and would invalidate the iterator,
    // and because a turn can be chosen only among all candidates.
    for (auto &[kind, ids] : ready)
        startTurns(kind, ids);
}

void HttpServer::startTurns(LaneKind kind, std::vector<FairTurns::Id> &ready)
{
    FairTurns &turns = m_turns[kind];
    // The free lane is looked up again each time, as start() has just marked one busy.
    for (std::optional<size_t> lane = freeLaneFor(kind); lane && !ready.empty(); lane = freeLaneFor(kind)) {
        const std::optional<FairTurns::Id> next = turns.next(ready);
        if (!next)
            return;
        std::erase(ready, *next);
        // Found without a check for the end: the ids in `ready` were collected from m_queue in
        // this same schedule() call, and each is removed from `ready` once chosen.
        const auto it = std::find_if(m_queue.begin(), m_queue.end(), [&](const Job &job) { return job.turn == next; });
        Job job = std::move(*it);
        m_queue.erase(it);
        turns.started(*next);
        start(*lane, std::move(job));
    }
}

void HttpServer::start(size_t lane, Job job)
{
    m_laneBusy[lane] = true;
    m_answering.insert(job.key);
    ++m_running;
    // Copied now, as the request itself is moved to the lane below.
    const QByteArray acceptEncoding = job.request.header("Accept-Encoding");
    const QString path = job.request.path;
    // Both callbacks come from the lane's thread; the server outlives the
    // lanes (they are stopped before it is deleted), so posting to it is safe.
    auto answer = [this, key = job.key, socket = job.socket, acceptEncoding, path,
                   started = job.started](HttpResponse response) {
        // Runs on the thread that calls back, before the answer is posted, so that compressing a
        // large body does not hold up the sockets.
        compressForClient(response, acceptEncoding);
        QMetaObject::invokeMethod(
            this,
            [this, key, socket, response = std::move(response), path, started]() mutable {
                deliver(key, socket, std::move(response), path, started);
            },
            Qt::QueuedConnection);
    };
    // Separate from the answer: a lane can take its next request while this answer is held back or
    // still being sent. `since` leaves out the wait in the queue, so a job that waited 5 seconds
    // and ran for 1 counts as a turn of 1 second.
    auto free = [this, lane, kind = job.kind, turn = job.turn, since = Clock::now()] {
        QMetaObject::invokeMethod(
            this,
            [this, lane, kind, turn, since] {
                m_laneBusy[lane] = false;
                --m_running;
                if (turn)
                    m_turns[kind].finished(*turn, Clock::now() - since);
                schedule();
            },
            Qt::QueuedConnection);
    };
    m_lanes.run(lane, std::move(job.request), std::move(answer), std::move(free));
}

void HttpServer::deliver(QTcpSocket *key, QPointer<QTcpSocket> socket, HttpResponse response, const QString &path,
                         Clock::time_point started)
{
    m_readyNanos += nanosecondsSince(started);
    // Removes the key even when the socket is gone: a new socket may get the same address and
    // would otherwise look busy for ever.
    const auto finish = [this, key] {
        m_answering.remove(key);
        schedule();
    };
    // The connection stays in m_answering while the timer runs, so its next request waits as well.
    // During shutdown no timer is made, as beginShutdown() has already emptied m_delayed and
    // idle() depends on that list.
    if (const auto delay = delayFor(path); delay.count() > 0 && !m_shuttingDown) {
        ++m_heldAnswers;
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        m_delayed.append(timer);
        connect(timer, &QTimer::timeout, this, [this, timer, socket, response = std::move(response), started, finish] {
            m_delayed.removeOne(timer);
            timer->deleteLater();
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                write(socket, response, started);
            finish();
        });
        timer->start(delay);
        return;
    }
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        write(socket, response, started);
    finish();
}

void HttpServer::write(QTcpSocket *socket, const HttpResponse &response, Clock::time_point started)
{
    // The head goes straight to the socket: the request this answers has long
    // been handed back to QtHttpServer. The body goes as the same QByteArray.
    // Without it an answer of a few tens of KB waits for the client's delayed
    // acknowledgement of its first segment: 40 ms more for a page of rows.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->write(rawAnswerHead(response));
    sendBody(socket, response.body, started);
}

// Requests already on a lane are left to finish; m_running falls to 0 as their lanes come free.
void HttpServer::beginShutdown()
{
    m_shuttingDown = true;
    for (const Job &job : m_queue)
        if (job.turn)
            m_turns[job.kind].dropped(*job.turn);
    m_queue.clear();
    for (QTimer *timer : std::as_const(m_delayed)) {
        // Dropped: its connection is not answered any more.
        timer->stop();
        timer->deleteLater();
    }
    m_delayed.clear();
}

void HttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace orvek::backend
