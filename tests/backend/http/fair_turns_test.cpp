// Whose turn it is on a lane callers share, and who is told to wait: a flood
// of requests from a few callers neither fills the lane for good nor keeps a
// newcomer waiting behind a queue.
#include "backend/http/fair_turns.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace orvek::backend {
namespace {

using Id = FairTurns::Id;

// Drives one FairTurns as the server does: requests come, start one at a time
// when their turn comes, and end.
class Lane
{
public:
    explicit Lane(TurnBounds bounds) : m_bounds(bounds) {}

    // Without a group the caller is its own group, so tests that don't care about members can pass
    // a single name.
    FairTurns::Admission take(const char *caller, const char *group = nullptr)
    {
        // Ids count up from 1 and a refused take uses one too, so a test can name a request by its
        // place in the order of arrival.
        const Id id = ++m_lastId;
        const FairTurns::Admission admission =
            m_turns.admit({id, caller, group ? group : caller}, m_bounds);
        if (admission.admitted)
            m_waiting.push_back(id);
        // A displaced request was admitted by an earlier take and is still queued here. It has to
        // leave m_waiting, or next() would be offered a request that has lost its place.
        if (admission.displaced)
            std::erase(m_waiting, *admission.displaced);
        m_callers[id] = caller;
        return admission;
    }
    // Starts the next in turn and ends it at once; its caller.
    std::string runNext()
    {
        // With nothing to start the result is an empty string, which is also what ends the loop in
        // runAll().
        const auto next = m_turns.next(m_waiting);
        if (!next)
            return {};
        std::erase(m_waiting, *next);
        m_turns.started(*next);
        // The length of the turn is handed in, not measured, so a test can play turns of an hour
        // without sleeping.
        m_turns.finished(*next, m_turnTakes);
        return m_callers[*next];
    }
    // Drains the lane and gives the callers in the order they ran, joined by spaces. Caller names
    // must not be empty, since an empty name means that the lane is idle.
    std::string runAll()
    {
        std::string order;
        for (std::string caller = runNext(); !caller.empty(); caller = runNext())
            order += (order.empty() ? "" : " ") + caller;
        return order;
    }
    // Starts the next in turn and leaves it running.
    Id startNext()
    {
        // Needs at least one request waiting, as the result of next() is used unchecked. The
        // caller keeps the id and ends the turn with finish().
        const Id next = *m_turns.next(m_waiting);
        std::erase(m_waiting, next);
        m_turns.started(next);
        return next;
    }
    void finish(Id id) { m_turns.finished(id, m_turnTakes); }
    void setTurnTakes(std::chrono::milliseconds took) { m_turnTakes = took; }
    FairTurns &turns() { return m_turns; }
    Id lastId() const { return m_lastId; }

private:
    FairTurns m_turns;
    TurnBounds m_bounds;
    std::vector<Id> m_waiting;
    std::map<Id, std::string> m_callers;
    std::chrono::nanoseconds m_turnTakes{std::chrono::milliseconds(1)};
    Id m_lastId = 0;
};

TEST(FairTurns, OneWhoHasNotHadATurnGoesAheadOfEveryoneWhoHad)
{
    Lane lane({});
    for (const char *caller : {"flood-a", "flood-b", "flood-c"})
        lane.take(caller);
    EXPECT_EQ(lane.runAll(), "flood-a flood-b flood-c") << "none had a turn: in the order they came";
    for (const char *caller : {"flood-a", "flood-b", "flood-c"})
        lane.take(caller);
    // This second turn makes flood-a the most recently served, so its next request falls behind
    // flood-b and flood-c, which last ran in the first round.
    EXPECT_EQ(lane.runNext(), "flood-a");
    lane.take("flood-a");
    lane.take("owner");
    EXPECT_EQ(lane.runAll(), "owner flood-b flood-c flood-a")
        << "the newcomer first, then the callers whose last turn is oldest";
}

TEST(FairTurns, GroupsTakeTurnsAndTheirCallersWithinThem)
{
    Lane lane({});
    // A member's two (stolen) tokens and another member's.
    lane.take("stolen-1", "member-m");
    lane.take("stolen-2", "member-m");
    lane.take("other", "member-n");
    // stolen-1 uses up member-m's turn, so member-n, which has had none, comes before stolen-2
    // although it arrived last.
    EXPECT_EQ(lane.runAll(), "stolen-1 other stolen-2") << "a member that had no turn goes first";
    lane.take("stolen-1", "member-m");
    lane.take("stolen-1", "member-m");
    lane.take("stolen-2", "member-m");
    lane.take("owner", "member-o");
    lane.take("own-till", "member-m");
    // Once the owner has run, member-m alone is left. Its own-till never had a turn, stolen-1 last
    // ran before stolen-2, and the second stolen-1 request then follows the turn its caller has
    // just had.
    EXPECT_EQ(lane.runAll(), "owner own-till stolen-1 stolen-2 stolen-1")
        << "the owner first, then the flooded member's token that had no turn, then its others in turn";
}

TEST(FairTurns, ACallerAtItsBoundIsToldToWaitAndBusierCallersMakeRoomForOthers)
{
    struct Case
    {
        const char *name;
        TurnBounds bounds;
        std::vector<std::pair<const char *, const char *>> before; // caller, group
        std::pair<const char *, const char *> newcomer;
        bool admitted;
        bool displaces;
    };
    // Room is made when the newcomer holds fewer places than the busiest caller. With a whole
    // bound of 3 held as a, a, b, caller c has none against a's two and displaces one; held as a,
    // b, c, another request from c finds nobody busier and is refused.
    const std::vector<Case> cases = {
        {"a caller at its own bound", {.perCaller = 2}, {{"a", "a"}, {"a", "a"}}, {"a", "a"}, false, false},
        {"another caller beside it", {.perCaller = 2}, {{"a", "a"}, {"a", "a"}}, {"b", "b"}, true, false},
        {"a member's full share: a token of its own makes room", {.perCaller = 2, .perGroup = 3},
         {{"t1", "m"}, {"t1", "m"}, {"t2", "m"}}, {"t3", "m"}, true, true},
        {"a member's full share: a token as busy as the busiest waits", {.perCaller = 2, .perGroup = 2},
         {{"t1", "m"}, {"t2", "m"}}, {"t2", "m"}, false, false},
        {"another member beside a full one", {.perCaller = 2, .perGroup = 2}, {{"t1", "m"}, {"t1", "m"}},
         {"t9", "n"}, true, false},
        {"the whole lane full: a caller with none there makes room", {.perCaller = 2, .whole = 3},
         {{"a", "a"}, {"a", "a"}, {"b", "b"}}, {"c", "c"}, true, true},
        {"the whole lane full of callers as busy as the newcomer", {.perCaller = 2, .whole = 3},
         {{"a", "a"}, {"b", "b"}, {"c", "c"}}, {"c", "c"}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Lane lane(c.bounds);
        for (const auto &[caller, group] : c.before)
            ASSERT_TRUE(lane.take(caller, group).admitted);
        const FairTurns::Admission admission = lane.take(c.newcomer.first, c.newcomer.second);
        EXPECT_EQ(admission.admitted, c.admitted);
        EXPECT_EQ(admission.displaced.has_value(), c.displaces);
        if (!admission.admitted)
            EXPECT_GE(admission.retryAfter, 1) << "told how long to wait";
        if (admission.displaced)
            EXPECT_GE(admission.displacedRetryAfter, 1);
    }
}

TEST(FairTurns, TheOneMadeToWaitIsTheBusiestCallersNewestAndNeverOneRunning)
{
    Lane lane({.perCaller = 3, .whole = 4});
    lane.take("flood"); // 1
    // Request 1 is now running but still counts: with 2, 3 and 4 waiting the lane holds its full
    // four when the owner arrives.
    const Id running = lane.startNext();
    lane.take("flood"); // 2
    lane.take("flood"); // 3
    lane.take("other"); // 4
    const FairTurns::Admission admission = lane.take("owner");
    ASSERT_TRUE(admission.admitted);
    // flood holds three places (1, 2 and 3) and is the busiest. Request 1 is running, so the
    // newest of its waiting ones, 3, gives way.
    EXPECT_EQ(admission.displaced, Id(3));
    lane.finish(running);
    EXPECT_EQ(lane.runAll(), "other owner flood") << "the two without a turn in the order they came";
}

TEST(FairTurns, WhatEndsGivesItsPlaceBackAndTheQueuesWaitFollowsHowLongTurnsTake)
{
    Lane lane({.perCaller = 2, .whole = 2});
    lane.take("x");
    lane.take("x");
    const FairTurns::Admission third = lane.take("x");
    EXPECT_FALSE(third.admitted);
    EXPECT_EQ(third.retryAfter, 1) << "a caller at its bound waits for its own";
    lane.runAll();
    EXPECT_TRUE(lane.take("x").admitted) << "a finished turn gives its place back";
    EXPECT_TRUE(lane.take("x").admitted);
    // lastId() is the request taken just above, which never started. Dropping it must free the
    // place without started() or finished().
    lane.turns().dropped(lane.lastId());
    EXPECT_TRUE(lane.take("x").admitted) << "so does one whose client left";
    lane.runAll();

    // The estimate moves part of the way towards each finished turn: after several of a
    // millisecond, one of three seconds brings it to about one second.
    lane.setTurnTakes(std::chrono::seconds(3));
    lane.take("a");
    lane.runAll(); // turns take about a second now
    lane.take("a");
    lane.take("b");
    // Caller a holds one of its two places, so its own bound is not what stops it. The lane is
    // full with a and b, each as busy as the other, so the wait is reckoned from the queue.
    const FairTurns::Admission full = lane.take("a");
    ASSERT_FALSE(full.admitted);
    EXPECT_EQ(full.retryAfter, 2) << "two waiting, each a turn of about a second";
    // Two turns of an hour push the estimate far up, so the wait for a full lane reaches the cap.
    lane.setTurnTakes(std::chrono::hours(1));
    lane.runAll();
    lane.take("a");
    lane.take("b");
    EXPECT_EQ(lane.take("a").retryAfter, FairTurns::kLongestQueueWait) << "never told to wait longer than that";
}

} // namespace
} // namespace orvek::backend
