/*
 * Answers HTTP requests on a fixed set of threads, each with its own SQLite connection. The
 * server's thread asks placeOf for a lane and hands the request to run, which posts it there;
 * handle, answer and route then lead to the auth, storage, table or procedure code. Lanes share
 * the configuration, registries, OTP store, clock and hold points, and the registries are filled
 * before a lane thread starts. Lane writers take turns at one gate, while errors travel as
 * exceptions up to answer, which turns them into responses. The threads must end before the lanes
 * are destroyed.
 */
#include "backend/backend_core.h"
#include "backend/auth/auth_service.h"
#include "backend/auth/authenticator.h"
#include "backend/auth/member_pins.h"
#include "backend/auth/pin_keys.h"
#include "backend/auth/sessions.h"
#include "backend/auth/sign_in_gate.h"
#include "backend/feedback/submit_feedback.h"
#include "backend/http/api_error.h"
#include "backend/outbound/https_client.h"
#include "backend/rest/prefer.h"
#include "backend/rest/rest_service.h"
#include "backend/rest/filter_functions.h"
#include "backend/rest/query_parser.h"
#include "backend/rest/sql_errors.h"
#include "backend/rights/call_gate.h"
#include "backend/rights/member_access.h"
#include "backend/rpc/call_arguments.h"
#include "backend/rpc/result_rows.h"
#include "backend/rpc/test_hooks.h"
#include "backend/schema/migrator.h"
#include "backend/storage/storage_service.h"
#include "printing/json_limits.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

namespace orvek::backend {

using json = nlohmann::ordered_json;

// The default threshold is warning, so the debug line per request in handle stays silent until a
// logging rule enables it.
Q_LOGGING_CATEGORY(lcRequests, "orvek.backend.requests", QtWarningMsg)

namespace {

// Sets rest just on a match: "/rest/v1/rpc/add" with the prefix "/rest/v1/rpc/" leaves "add". A
// path equal to the prefix matches too and leaves an empty rest, which decodedName refuses.
bool startsWith(const QString &path, const char *prefix, QString &rest)
{
    if (!path.startsWith(QLatin1String(prefix)))
        return false;
    rest = path.mid(qsizetype(qstrlen(prefix)));
    return true;
}

std::string decodedName(const QString &segment)
{
    // Decoding comes before the slash check, so an encoded slash is caught as well: "a%2Fb"
    // becomes "a/b" and is answered 404.
    const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    if (name.isEmpty() || name.contains('/'))
        throw ApiError(404, "PGRST125", "Invalid path specified in request URL");
    return name.toStdString();
}

// The connection refuses writes while a reading procedure runs on it.
class ReadOnlyWhile
{
public:
    // With on false the pointer stays null, and both constructor and destructor leave the
    // connection alone.
    ReadOnlyWhile(db::Database &db, bool on) : m_db(on ? &db : nullptr)
    {
        if (m_db)
            m_db->exec("PRAGMA query_only = ON");
    }
    ~ReadOnlyWhile()
    {
        try {
            if (m_db)
                m_db->exec("PRAGMA query_only = OFF");
        } catch (const std::exception &error) {
            qWarning("backend: a lane stays read-only: %s", error.what());
        }
    }
    ReadOnlyWhile(const ReadOnlyWhile &) = delete;
    ReadOnlyWhile &operator=(const ReadOnlyWhile &) = delete;

private:
    db::Database *m_db;
};

HttpResponse httpAnswer(const rpc::CallResult &result)
{
    HttpResponse response;
    response.status = result.status;
    response.setHeader("Content-Type", result.contentType);
    // Raw bytes take precedence over the JSON value. Invalid UTF-8 in a string is replaced while
    // dumping; the default handler would throw here, after the transaction has already committed.
    response.body = result.raw ? *result.raw
                               : QByteArray::fromStdString(result.json.dump(-1, ' ', false, json::error_handler_t::replace));
    if (result.span)
        response.setHeader("Content-Range", QByteArray::fromStdString(rest::contentRange(
                                                result.span->offset, size_t(result.span->rows), result.span->total)));
    return response;
}

} // namespace

// Posted work holds references to a Lane, so its address must stay fixed; that is why the vector
// stores unique pointers. The two raw pointers belong to the lane and are deleted in stopLanes,
// which also has to end the thread, since destroying a running QThread is fatal.
struct BackendCore::Lane
{
    LaneKind kind = LaneKind::Writes;
    std::unique_ptr<db::Database> db;
    QThread thread;
    QObject *context = nullptr;            // lives on `thread`: what runs there is posted to it
    outbound::HttpsClient *outbound = nullptr; // lives on `thread`, so its answers arrive there
};

// Opens the connections one by one, then starts the threads. Lane 0 comes first and finishes the
// migration and the sign-in preparations before another connection opens, so the others meet the
// current schema. Threads start last, when connections and registries are complete and can be used
// without a lock.
BackendCore::BackendCore(BackendConfig config)
    : m_config(std::move(config)), m_otp(m_config.outboxPath(), m_config.jwtSecret, m_clock)
{
    const std::string path = m_config.databasePath().toStdString();
    // One mutex for the lanes' connections. An immediate transaction waits here, without a time
    // limit, before it asks SQLite for the write lock, whose own wait ends after the busy timeout.
    const auto gate = std::make_shared<std::mutex>();
    const std::vector<LaneKind> kinds = laneKinds();
    const size_t lanes = kinds.size();
    for (size_t i = 0; i < lanes; ++i) {
        auto lane = std::make_unique<Lane>();
        lane->kind = kinds[i];
        lane->db = std::make_unique<db::Database>(path);
        lane->db->shareWriteGate(gate);
        lane->db->deferCheckpoints();
        rest::registerFilterFunctions(lane->db->handle());
        if (i == 0) {
            schema::migrate(*lane->db);
            auth::alignPinLookups(*lane->db, m_config.pinLookupSecret);
            auth::PinKeys::prepare(*lane->db);
            auth::SignInGate::forgetUnboundTerminals(*lane->db);
        }
        m_lanes.push_back(std::move(lane));
    }
    // Opened after the migration as well. It joins no write gate, because it serves just the
    // terminal lookup in signInPlace.
    m_terminals = std::make_unique<db::Database>(path);
    rpc::registerProcedures(m_procedures);
    functions::registerFunctions(m_functions);
    rpc::registerTestAdditions(m_procedures, m_functions);
    for (size_t i = 0; i < lanes; ++i) {
        Lane &lane = *m_lanes[i];
        lane.thread.setObjectName(QStringLiteral("orvek-lane-%1").arg(i));
        lane.thread.start();
        lane.context = new QObject;
        lane.context->moveToThread(&lane.thread);
        // The client is built on the lane's thread so that it belongs there. Blocking until that
        // is done means outbound is set before a request can reach the lane.
        QMetaObject::invokeMethod(
            lane.context, [&lane] { lane.outbound = new outbound::HttpsClient; }, Qt::BlockingQueuedConnection);
    }
}

BackendCore::~BackendCore() { stopLanes(); }

// Ends the lanes one after another. The blocking call queues behind requests already posted to
// that lane, so those are handled first, and the client is deleted on the thread it lives on.
// Calling this from a lane's own thread would deadlock. A second call, such as the destructor's
// after an explicit stop, skips threads that have ended.
void BackendCore::stopLanes()
{
    for (auto &lane : m_lanes) {
        if (!lane->thread.isRunning())
            continue;
        QMetaObject::invokeMethod(
            lane->context,
            [&owned = *lane] {
                delete owned.outbound;
                owned.outbound = nullptr;
            },
            Qt::BlockingQueuedConnection);
        lane->thread.quit();
        lane->thread.wait();
        delete lane->context; // its thread has ended: nothing can reach it any more
        lane->context = nullptr;
    }
}

void BackendCore::commit(db::Transaction &tx)
{
    // Waiting before COMMIT keeps the write lock and the gate taken while a test holds commits.
    m_commits.pass();
    tx.commit();
}

// The position in this list is the lane's index. Writes must stay first, because kWriteLane is 0
// and the constructor migrates through the first lane.
std::vector<LaneKind> BackendCore::laneKinds()
{
    return {LaneKind::Writes, LaneKind::Reads, LaneKind::Reads, LaneKind::Reads, LaneKind::StrangerSignIns,
            LaneKind::KnownTerminalSignIns};
}

LanePlace BackendCore::placeOf(const HttpRequest &request) const
{
    QString rest;
    if (request.method == "POST" && startsWith(request.path, "/functions/v1/", rest)) {
        // Percent-decoding matches what decodedName does later, so an encoded function name gets
        // the same lane as a plain one.
        const rpc::Procedure *function = m_functions.find(QUrl::fromPercentEncoding(rest.toUtf8()).toStdString());
        if (function && function->signIn) {
            tellWatcher(SignInStep::Placed, request);
            return signInPlace(request);
        }
    }
    return {onlyReads(request) ? LaneKind::Reads : LaneKind::Writes};
}

// Picks a queue for a sign-in without deciding its outcome, which is left to the handler. Whatever
// is malformed, unknown or fails to be looked up falls back to the strangers' lane, where the peer
// address serves as both caller and group.
LanePlace BackendCore::signInPlace(const HttpRequest &request) const
{
    const LanePlace stranger{LaneKind::StrangerSignIns, request.peer, request.peer};
    // A sign-in's body is a phone, a PIN and a token: anything much larger is
    // not read here, on the server's thread, and goes with the strangers.
    constexpr qsizetype kLargestSignIn = 4096;
    if (request.body.size() > kLargestSignIn)
        return stranger;
    // With exceptions turned off, malformed JSON yields a discarded value, which is not an object
    // and so takes the same way out as an array or a number.
    const json body = json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr,
                                  false);
    if (!body.is_object())
        return stranger;
    const auto phone = body.find("mobile_number");
    const auto token = body.find("device_token");
    if (phone == body.end() || token == body.end() || !phone->is_string() || !token->is_string())
        return stranger;
    try {
        // The lanes' connections are opened without SQLite's mutex and belong to their threads, so
        // this lookup on the server's thread needs m_terminals.
        const auto known = auth::SignInGate::knownTerminalOf(
            *m_terminals, m_config, auth::normalizePhone(phone->get<std::string>()), token->get<std::string>());
        if (!known)
            return stranger;
        // Device d1 of member m7 is queued as caller "device:d1" in group "member:m7", so several
        // devices of one member share the group's bound.
        return {LaneKind::KnownTerminalSignIns, QString::fromStdString("device:" + known->deviceId),
                QString::fromStdString("member:" + known->memberId)};
    } catch (const std::exception &error) {
        qWarning("backend: a sign-in's terminal could not be looked up: %s", error.what());
        return stranger;
    }
}

// Strangers are bounded per address and over the whole lane, known terminals per device and per
// member. No value means the lane's queue has no bounds, as for reads and writes.
std::optional<LaneBounds> BackendCore::laneBounds(LaneKind kind)
{
    const auth::PinThrottlePolicy policy = auth::pinThrottlePolicy();
    TurnBounds turns;
    if (kind == LaneKind::StrangerSignIns)
        turns = {.perCaller = policy.strangerSignInsPerCaller, .whole = policy.strangerSignInsWaiting};
    else if (kind == LaneKind::KnownTerminalSignIns)
        turns = {.perCaller = policy.knownSignInsPerToken, .perGroup = policy.knownSignInsPerMember};
    else
        return std::nullopt;
    return LaneBounds{turns, [](std::int64_t retryAfter) {
                          return HttpResponse::json(429, auth::tooManyAttempts(retryAfter));
                      }};
}

void BackendCore::watchSignIns(SignInWatcher watcher)
{
    std::lock_guard lock(m_watcherMutex);
    m_signInWatcher = std::move(watcher);
}

void BackendCore::tellWatcher(SignInStep step, const HttpRequest &request) const
{
    // The watcher is copied under the lock and called outside it, so it may replace itself through
    // watchSignIns without deadlocking, and a slow one does not block other threads.
    SignInWatcher watcher;
    {
        std::lock_guard lock(m_watcherMutex);
        watcher = m_signInWatcher;
    }
    if (watcher)
        watcher(step, request);
}

// Decides between a read lane and the writer's, and in route whether a storage request needs a
// transaction. The procedure prefix is tested first because "/rest/v1/" matches it too. There the
// declaration counts rather than the method: a POST to a procedure marked readsOnly is a read,
// while a GET to one not so marked, or to an unknown name, goes to the writer.
bool BackendCore::onlyReads(const HttpRequest &request) const
{
    QString rest;
    if (startsWith(request.path, "/rest/v1/rpc/", rest)) {
        if (request.method != "GET" && request.method != "HEAD" && request.method != "POST")
            return false;
        const QString name = QUrl::fromPercentEncoding(rest.toUtf8());
        const rpc::Procedure *procedure = m_procedures.find(name.toStdString());
        return procedure && procedure->readsOnly;
    }
    if (request.method != "GET" && request.method != "HEAD")
        return false;
    if (request.path.startsWith(QLatin1String("/storage/v1/object/")))
        return true;
    return request.path.startsWith(QLatin1String("/rest/v1/"));
}

// Returns at once; the request is moved into the posted work, so it outlives the caller's copy. An
// index outside the lanes throws in the calling thread.
void BackendCore::run(size_t lane, HttpRequest request, std::function<void(HttpResponse)> answer,
                      std::function<void()> free)
{
    Lane &target = *m_lanes.at(lane);
    QMetaObject::invokeMethod(
        target.context,
        [this, &target, request = std::move(request), answer = std::move(answer), free = std::move(free)] {
            HttpResponse response = handle(target, request);
            // The lane does not wait for the outside service: free follows directly, and other
            // requests may be answered before this one.
            if (response.later)
                response.later(answer); // a call to an outside service: it answers on this thread
            else
                answer(std::move(response));
            free();
            // After the answer, before the lane's next request.
            target.db->checkpointIfDue();
        },
        Qt::QueuedConnection);
}

HttpResponse BackendCore::handle(Lane &lane, const HttpRequest &request)
{
    // Held here, a request has opened no transaction yet, so it blocks its lane but keeps no
    // database lock.
    m_requests.pass(request);
    HttpResponse response = answer(lane, request);
    // Method, path and status only: queries and bodies may carry personal data.
    qCDebug(lcRequests, "%s %s -> %d", request.method.constData(), qPrintable(request.path), response.status);
    return response;
}

// Turns exceptions into responses, so that those derived from std::exception do not reach the
// lane's event loop. By the time a handler below runs, the transactions opened in route or call
// have been unwound and rolled back. The general handler stands last: it logs the details and
// tells the client nothing but an internal error.
HttpResponse BackendCore::answer(Lane &lane, const HttpRequest &request)
{
    try {
        // Feedback carries an attachment of up to 10 MiB besides its texts.
        const qsizetype limit = request.path == QLatin1String("/functions/v1/submit_feedback")
                                    ? feedback::kMaxRequestBytes
                                    : kMaxBodyBytes;
        if (request.body.size() > limit) {
            // Storage clients get an error body of their own shape, with the status as a string.
            if (request.path.startsWith("/storage/"))
                return HttpResponse::json(413, {{"statusCode", "413"}, {"error", "Payload too large"},
                                                {"message", "The object exceeded the maximum allowed size"}});
            throw errors::payloadTooLarge(request.body.size(), limit);
        }
        return route(lane, request);
    } catch (const ApiError &error) {
        HttpResponse response = HttpResponse::json(error.status(), error.body());
        if (error.status() == 401)
            response.setHeader("WWW-Authenticate", "Bearer error=\"invalid_token\"");
        return response;
    } catch (const json_limits::TooDeep &error) {
        return HttpResponse::json(400, errors::nestedTooDeeply(error.what()).body());
    } catch (const db::SqlError &error) {
        const ApiError translated = rest::translateSqlError(error);
        return HttpResponse::json(translated.status(), translated.body());
    } catch (const std::exception &error) {
        qWarning("backend: request failed: %s", error.what());
        return HttpResponse::json(500, ApiError(500, "XX000", "Internal server error").body());
    }
}

// Chooses the service by path prefix; the procedure prefix has to come before the general table
// prefix, which would take "rpc/name" as a table. In the branches that open a transaction, an
// exception rolls it back, whereas a returned response is committed even if its status reports an
// error.
HttpResponse BackendCore::route(Lane &lane, const HttpRequest &request)
{
    db::Database &db = *lane.db;
    QString rest;
    if (startsWith(request.path, "/auth/v1/", rest)) {
        db::Transaction tx(db);
        HttpResponse response = auth::handleAuth(db, m_config, m_otp, request, rest);
        commit(tx);
        return response;
    }
    if (startsWith(request.path, "/storage/v1/object/", rest)) {
        if (onlyReads(request))
            return storage::handleStorage(db, m_config, request, rest);
        // Uploads and removals check a name, then write files: one at a time,
        // as the database's writers go.
        db::Transaction tx(db);
        HttpResponse response = storage::handleStorage(db, m_config, request, rest);
        commit(tx);
        return response;
    }
    if (startsWith(request.path, "/rest/v1/rpc/", rest))
        return call(lane, m_procedures, decodedName(rest), request, false);
    if (startsWith(request.path, "/functions/v1/", rest))
        return call(lane, m_functions, decodedName(rest), request, true);
    if (startsWith(request.path, "/rest/v1/", rest)) {
        // Authentication comes before the transaction, so a refused token never takes the write
        // lock.
        const Caller caller = auth::authenticate(request, m_config, true);
        const bool reading = request.method == "GET" || request.method == "HEAD";
        // A deferred transaction takes no write lock and reads from one snapshot beside a writer.
        // An immediate one takes the lock at the start, so it cannot fail later when turning from
        // reader to writer.
        db::Transaction tx(db, reading ? db::Transaction::Mode::Deferred : db::Transaction::Mode::Immediate);
        rights::MemberAccess member(db, caller, &m_config);
        member.requireLiveSession();
        HttpResponse response = rest::handleTable(db, caller, member, request, decodedName(rest));
        if (reading)
            tx.commit(); // the test hook holds writers only
        else
            commit(tx);
        return response;
    }
    return HttpResponse::json(404, {{"message", "no Route matched with those values"}});
}

// Runs a registered procedure or server function: it settles who calls, reads the arguments, opens
// the transaction, checks session and rights, calls the handler, shapes the page and commits. The
// serverFunction flag selects the argument format and the error bodies, and turns off result
// shaping and paging. Refusals before the transaction cost no database lock.
HttpResponse BackendCore::call(Lane &lane, const rpc::Registry &registry, const std::string &name,
                               const HttpRequest &request, bool serverFunction)
{
    db::Database &db = *lane.db;
    const rpc::Procedure *procedure = registry.find(name);
    Caller caller;
    try {
        // If the failure is swallowed, caller keeps its default value. An unknown name rethrows,
        // so a bad token is reported ahead of a missing function.
        caller = auth::authenticate(request, m_config, true);
    } catch (const ApiError &) {
        // Handlers open to anonymous callers (sign-in, OTP) do not look at
        // the token, so a stale one left in the client does not lock it out.
        if (!procedure || procedure->rights.audience != rights::CallRights::Audience::Anyone)
            throw;
    }
    if (!procedure) {
        if (serverFunction)
            return HttpResponse::json(404, {{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}});
        throw ApiError(404, "PGRST202", "Could not find the function public." + name + " in the schema cache");
    }
    const bool forAnyone = procedure->rights.audience == rights::CallRights::Audience::Anyone;
    if (!forAnyone && caller.anonymous()) {
        if (serverFunction)
            return HttpResponse::json(401, {{"code", 401}, {"message", "Unauthorized: sign-in required"}});
        throw ApiError(401, "42501", "permission denied for function " + name);
    }
    rpc::ProcedureCall call;
    if (serverFunction)
        call.arguments = rpc::functionBody(request);
    else
        call = rpc::procedureCall(name, *procedure, request);
    rest::ReadQuery resultQuery = rest::parseReadQuery(call.resultQuery);
    const rest::RequestOptions options = serverFunction ? rest::RequestOptions() : rest::RequestOptions::from(request);
    rest::pageByRange(resultQuery, options);
    // Has to branch off before the transaction below, because PIN hashing inside it would hold the
    // write lock for its whole duration.
    if (procedure->signIn)
        return signIn(lane, *procedure, name, caller, request, call.arguments);
    // Server functions count as writers even when declared readsOnly, in line with placeOf, which
    // sends them to the writer's lane unless they are sign-ins.
    const bool reading = !serverFunction && procedure->readsOnly;
    db::Transaction tx(db, reading ? db::Transaction::Mode::Deferred : db::Transaction::Mode::Immediate);
    // A procedure declared as a reader runs beside the writer, outside the write
    // gate: a write it tried would have to wait on SQLite's lock instead, so it
    // fails at once.
    const ReadOnlyWhile readOnly(db, reading);
    rights::MemberAccess member(db, caller, &m_config);
    // Procedures open to anyone skip both checks, but their handler still receives the member and
    // the rights through the context.
    if (!forAnyone) {
        member.requireLiveSession();
        rights::checkCall(procedure->rights, member, name);
    }
    rpc::CallContext context{db, caller, request, call.arguments, m_config, m_otp, m_clock};
    context.procedure = name;
    context.member = &member;
    context.rights = &procedure->rights;
    // The client may be used on this lane's thread alone, where the handler is running now.
    context.outbound = lane.outbound;
    context.answerShaped = !serverFunction && rpc::shapesResult(resultQuery);
    if (!serverFunction)
        context.page = rpc::pageOnly(resultQuery, options.countExact);
    rpc::CallResult result = procedure->handler(context);
    // Raw bodies, error answers and results for which the handler has already set a span are left
    // as they are. Shaping happens before the commit, as it still uses the connection.
    if (!serverFunction && !result.raw && !result.span && result.status < 300)
        result.json = rpc::shapePage(db, name, std::move(result.json), resultQuery, options.countExact, result.span);
    // A part of a known total is answered 206. With 120 rows in total, offset 0 and 50 rows gives
    // 206, offset 100 and 20 rows gives 206 too, and offset 0 with 120 rows stays 200. An unknown
    // total also stays 200.
    if (result.span && result.status == 200 && result.span->total
        && (result.span->offset > 0 || result.span->rows < *result.span->total))
        result.status = 206;
    if (reading)
        tx.commit(); // the test hook holds writers only
    else
        commit(tx);
    // This work starts after call has returned and the transaction is over, so it must not keep
    // the context, the member or other locals of this method. The wrapper converts its CallResult
    // into an HttpResponse when it arrives.
    if (result.later) {
        HttpResponse pending;
        pending.later = [work = std::move(result.later)](std::function<void(HttpResponse)> send) {
            work([send = std::move(send)](const rpc::CallResult &answer) { send(httpAnswer(answer)); });
        };
        return pending;
    }
    return httpAnswer(result);
}

HttpResponse BackendCore::signIn(Lane &lane, const rpc::Procedure &procedure, const std::string &name,
                                 const Caller &caller, const HttpRequest &request, const nlohmann::ordered_json &body)
{
    // No transaction around it: the handler reads, hashes outside any, and
    // writes in short transactions it commits through the core.
    rpc::CallContext context{*lane.db, caller, request, body, m_config, m_otp, m_clock};
    context.procedure = name;
    context.rights = &procedure.rights;
    // Routes the handler's short transactions through the same hold point as other writes.
    context.commit = [this](db::Transaction &tx) { commit(tx); };
    // The request is captured by reference, so the handler must call this before it returns. The
    // watcher is told first, so a test learns that a sign-in has reached its hashing even while
    // the hold point keeps it waiting. Known terminals' sign-ins are reported but not held.
    context.beforeSlowWork = [this, &request, stranger = lane.kind == LaneKind::StrangerSignIns] {
        tellWatcher(SignInStep::Hashing, request);
        if (stranger)
            m_strangerSignIns.pass();
    };
    // Neither paging nor deferred work is looked at here, so a sign-in handler has to return its
    // complete answer.
    return httpAnswer(procedure.handler(context));
}

} // namespace orvek::backend
