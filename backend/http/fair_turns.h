#pragma once

#include "backend/http/http_types.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace orvek::backend {

// Whose turn it is on a lane that callers share (a sign-in lane), and who is
// told to wait. Each request counts against its caller and its caller's group
// from the moment it is taken until its lane is free again.
//
// Bounds: a caller at its bound is told to wait. A group, or the lane as a
// whole, at its bound makes room for a caller that holds fewer than the
// busiest one there: that one's newest waiting request is told to wait
// instead, so that a flood fills the lane only until somebody else comes.
//
// Turns: the next to start is the waiting request of the group, then of the
// caller within it, whose last turn started longest ago (one that never had a
// turn, first; among those, whoever came first); a caller's own requests go in
// the order they came. A caller that keeps sending gets one turn a round, and
// one that comes now goes ahead of everybody who had a turn since it last had
// one: the owner's sign-in waits for the one sign-in running, not for a queue.
//
// On the server's thread only.
class FairTurns
{
public:
    using Id = std::uint64_t;
    struct Ticket
    {
        Id id = 0; // rises with each request taken: the order they came in
        QString caller;
        QString group;
    };
    struct Admission
    {
        bool admitted = false;
        std::int64_t retryAfter = 0;   // when not admitted: seconds to wait
        std::optional<Id> displaced;   // a waiting request told to wait to make room
        std::int64_t displacedRetryAfter = 0;
    };

    Admission admit(const Ticket &ticket, const TurnBounds &bounds);
    // The waiting request that starts next among `ready` (those whose
    // connection may start one), none when `ready` holds none of them.
    std::optional<Id> next(const std::vector<Id> &ready) const;
    void started(Id id);
    // A started request's lane is free again, `took` after it started.
    void finished(Id id, std::chrono::nanoseconds took);
    // A waiting request whose client went away, or that will not run.
    void dropped(Id id);

    // The longest a request is told to wait for the lane as a whole (a group's
    // or the lane's bound), whatever the turns have taken.
    static constexpr std::int64_t kLongestQueueWait = 60;
    // Seconds until what waits or runs now has had its turns, from how long
    // turns have taken: at least 1, at most kLongestQueueWait.
    std::int64_t queueWait() const;

private:
    struct Loads
    {
        int caller = 0;
        int group = 0;
    };
    Loads loadsOf(const Ticket &ticket) const;
    // The waiting request to tell to wait so that `ticket` fits: in its group
    // when `inGroup`, else anywhere; none when no caller (group) there holds
    // more than the newcomer's.
    std::optional<Id> roomFor(const Ticket &ticket, bool inGroup) const;
    void count(const Ticket &ticket, int by);
    std::uint64_t lastTurnOf(const std::map<QString, std::uint64_t> &turns, const QString &key) const;
    void forgetOldTurns();

    std::map<Id, Ticket> m_waiting;
    std::map<Id, Ticket> m_running;
    std::map<QString, int> m_callerLoad;
    std::map<QString, int> m_groupLoad;
    int m_total = 0;
    // When each caller's and group's last turn started (a rising count; 0: never).
    std::map<QString, std::uint64_t> m_callerTurns;
    std::map<QString, std::uint64_t> m_groupTurns;
    std::uint64_t m_turnsStarted = 0;
    double m_meanTurnSeconds = 0;
};

} // namespace orvek::backend
