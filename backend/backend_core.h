#pragma once

#include "backend/auth/otp_store.h"
#include "backend/backend_config.h"
#include "backend/db/database.h"
#include "backend/hold_point.h"
#include "backend/http/http_types.h"
#include "backend/rpc/registry.h"
#include "backend/sign_in_watch.h"
#include "backend/wall_clock.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orvek::backend {

// Everything one running backend owns: the registries, the OTP store, and the
// lanes requests are answered on. A lane is a thread with a connection of its
// own (and its own client for outside services, which answers on that
// thread); each request is one answer inside one transaction on one lane.
// Lane 0 takes every request that may write, in the order they came, so that
// long work there (an import, a large write, a render) holds up only the
// writes behind it; the next three answer reads of tables and stored objects,
// which read the last committed data meanwhile. The last two take PIN
// sign-ins, each one after another: their slow hashing runs outside any
// transaction and holds up neither reads nor writes, and what they write goes
// in short transactions. One takes the sign-ins of terminals that keep a live
// device token of the phone they sign in with, the other everybody else's
// (each caller with at most a few waiting there), so that strangers trying
// PINs never queue a known terminal's sign-in behind theirs.
// Writers on any connection take turns at the database's write gate.
class BackendCore
{
public:
    explicit BackendCore(BackendConfig config);
    ~BackendCore();

    static constexpr size_t kWriteLane = 0;
    // What each lane answers, lane 0 first.
    static std::vector<LaneKind> laneKinds();
    // Which lane a request goes to: reads of tables and stored objects and calls
    // of procedures that write nothing to a read lane, sign-ins to theirs (a
    // known terminal's, whose caller is its token and group its member, or the
    // strangers', whose caller is their address), every other request to the
    // writer's. On the server's thread.
    LanePlace placeOf(const HttpRequest &request) const;
    // The sign-in lanes' bounds (per caller, per group, in all) and what a
    // sign-in over them is answered: 429 with the seconds to wait.
    static std::optional<LaneBounds> laneBounds(LaneKind kind);

    // From the server's thread: answers `request` on the lane's thread.
    // `answer` is called once on that thread, at once or, for a call to an
    // outside service, later; `free` once the lane can take the next request
    // (after `answer`, unless the answer comes later).
    void run(size_t lane, HttpRequest request, std::function<void(HttpResponse)> answer, std::function<void()> free);
    // Ends the lanes' threads; nothing runs on them afterwards.
    void stopLanes();

    const BackendConfig &config() const { return m_config; }
    auth::OtpStore &otp() { return m_otp; }

    // Test hook: while held, a request that may write waits, once done, just
    // before its transaction commits (its work done, its write lock still taken), so a
    // test can do what it likes meanwhile, then let it go. Safe from any thread.
    void holdCommits(bool hold) { m_commits.hold(hold); }
    int heldCommits() const { return m_commits.held(); }
    // Test hook: while held, a stranger's sign-in (see laneKindOf) waits where
    // its slow work (the PIN's hashing) starts, outside any transaction.
    void holdStrangerSignIns(bool hold) { m_strangerSignIns.hold(hold); }
    int heldStrangerSignIns() const { return m_strangerSignIns.held(); }
    // Test hook: `watcher` is told of each sign-in (see SignInStep) from any
    // thread until another replaces it; empty: nobody is.
    void watchSignIns(SignInWatcher watcher);
    // Test hook: while held, a request that `which` picks waits before it is
    // answered (a read then reads what is committed once it is let go), so a
    // test can let the client's later requests overtake it. An empty `which`
    // lets them go. Safe from any thread.
    void holdRequests(std::function<bool(const HttpRequest &)> which) { m_requests.hold(std::move(which)); }
    int heldRequests() const { return m_requests.held(); }

    // Test hook: the clock that sign-in's counts, codes and grants read moves
    // by `by`, as a shop's clock set back or forward would. Safe from any thread.
    void moveClock(std::chrono::seconds by) { m_clock.moveBy(by); }

    static constexpr qsizetype kMaxBodyBytes = 10 * 1024 * 1024;

private:
    struct Lane;
    HttpResponse handle(Lane &lane, const HttpRequest &request);
    HttpResponse answer(Lane &lane, const HttpRequest &request);
    HttpResponse route(Lane &lane, const HttpRequest &request);
    HttpResponse call(Lane &lane, const rpc::Registry &registry, const std::string &name, const HttpRequest &request,
                      bool serverFunction);
    HttpResponse signIn(Lane &lane, const rpc::Procedure &procedure, const std::string &name, const Caller &caller,
                        const HttpRequest &request, const nlohmann::ordered_json &body);

    bool onlyReads(const HttpRequest &request) const;
    // Where a sign-in goes: with the known terminals when it comes from one
    // that keeps a live device token of its phone.
    LanePlace signInPlace(const HttpRequest &request) const;
    void commit(db::Transaction &tx);
    void tellWatcher(SignInStep step, const HttpRequest &request) const;

    BackendConfig m_config;
    WallClock m_clock; // before m_otp, which reads it
    auth::OtpStore m_otp;
    HoldPoint m_commits;
    HoldPoint m_strangerSignIns;
    SelectiveHoldPoint<HttpRequest> m_requests;
    mutable std::mutex m_watcherMutex;
    SignInWatcher m_signInWatcher;
    rpc::Registry m_procedures;
    rpc::Registry m_functions;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    // The server thread's own connection, for telling a known terminal's sign-in from a stranger's.
    std::unique_ptr<db::Database> m_terminals;
};

} // namespace orvek::backend
