/*
 * Decides which requests may queue, which waiting one gives way when a bound is reached, and which
 * goes next. A ticket enters through admit, moves from waiting to running in started, and leaves
 * through finished or dropped. The load counts cover waiting and running tickets alike, so they
 * rise in admit and fall only on leaving. Turn numbers from a shared counter record how recently
 * each caller and group was served. Nothing here locks.
 */
#include "backend/http/fair_turns.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace orvek::backend {

namespace {

// Callers and groups whose last turn is older than this many turns count as
// never served: what is remembered stays bounded, however many addresses come.
constexpr std::uint64_t kRememberedTurns = 4096;

int loadIn(const std::map<QString, int> &loads, const QString &key)
{
    const auto found = loads.find(key);
    return found == loads.end() ? 0 : found->second;
}

} // namespace

FairTurns::Loads FairTurns::loadsOf(const Ticket &ticket) const
{
    return {loadIn(m_callerLoad, ticket.caller), loadIn(m_groupLoad, ticket.group)};
}

std::uint64_t FairTurns::lastTurnOf(const std::map<QString, std::uint64_t> &turns, const QString &key) const
{
    const auto found = turns.find(key);
    return found == turns.end() ? 0 : found->second;
}

FairTurns::Admission FairTurns::admit(const Ticket &ticket, const TurnBounds &bounds)
{
    Admission admission;
    const Loads loads = loadsOf(ticket);
    // A bound of zero or less is switched off. This one comes first, so a caller at its own limit
    // can never push out somebody else's request.
    if (bounds.perCaller > 0 && loads.caller >= bounds.perCaller) {
        // Its own earlier requests are its wait.
        admission.retryAfter = 1;
        return admission;
    }
    const bool groupFull = bounds.perGroup > 0 && loads.group >= bounds.perGroup;
    const bool wholeFull = bounds.whole > 0 && m_total >= bounds.whole;
    if (groupFull || wholeFull) {
        // If both bounds are reached, the search stays inside the group: dropping one of its
        // tickets lowers the group's load and the total together.
        const std::optional<Id> room = roomFor(ticket, groupFull);
        if (!room) {
            admission.retryAfter = queueWait();
            return admission;
        }
        admission.displaced = room;
        admission.displacedRetryAfter = queueWait();
        // The displaced ticket is already out of the queue when admit returns; its id and wait are
        // handed back so that the caller of admit can answer it.
        dropped(*room);
    }
    m_waiting.emplace(ticket.id, ticket);
    count(ticket, 1);
    admission.admitted = true;
    return admission;
}

std::optional<FairTurns::Id> FairTurns::roomFor(const Ticket &ticket, bool inGroup) const
{
    const Loads mine = loadsOf(ticket);
    const int ours = inGroup ? mine.caller : mine.group;
    std::optional<Id> chosen;
    // The busiest first; among as busy, whoever had a turn last, then the newest.
    std::tuple<int, int, std::uint64_t, std::uint64_t, Id> chosenRank{};
    for (const auto &[id, waiting] : m_waiting) {
        if (inGroup && waiting.group != ticket.group)
            continue;
        const Loads theirs = loadsOf(waiting);
        const int busy = inGroup ? theirs.caller : theirs.group;
        // Only a strictly busier caller or group gives way. This also protects the newcomer's own
        // tickets, whose load equals its own, and leaves no room when all are equally busy.
        if (busy <= ours)
            continue;
        const auto rank = std::make_tuple(busy, theirs.caller, inGroup ? 0 : lastTurnOf(m_groupTurns, waiting.group),
                                          lastTurnOf(m_callerTurns, waiting.caller), id);
        if (!chosen || rank > chosenRank) {
            chosen = id;
            chosenRank = rank;
        }
    }
    return chosen;
}

std::optional<FairTurns::Id> FairTurns::next(const std::vector<Id> &ready) const
{
    std::optional<Id> chosen;
    std::tuple<std::uint64_t, std::uint64_t, Id> chosenRank{};
    for (const Id id : ready) {
        const auto found = m_waiting.find(id);
        if (found == m_waiting.end())
            continue;
        // The lowest rank wins: the group served longest ago, then the caller, then the lower id.
        // Groups last served at turns 3 and 7 are taken in that order whatever their callers'
        // turns; a key never served counts as 0 and goes first.
        const auto rank = std::make_tuple(lastTurnOf(m_groupTurns, found->second.group),
                                          lastTurnOf(m_callerTurns, found->second.caller), id);
        if (!chosen || rank < chosenRank) {
            chosen = id;
            chosenRank = rank;
        }
    }
    return chosen;
}

void FairTurns::started(Id id)
{
    const auto found = m_waiting.find(id);
    if (found == m_waiting.end())
        return;
    // Copied because erasing the entry invalidates what found points to. The load stays as it is,
    // since a running ticket still counts.
    const Ticket ticket = found->second;
    m_waiting.erase(found);
    m_running.emplace(id, ticket);
    ++m_turnsStarted;
    m_callerTurns[ticket.caller] = m_turnsStarted;
    m_groupTurns[ticket.group] = m_turnsStarted;
    forgetOldTurns();
}

void FairTurns::finished(Id id, std::chrono::nanoseconds took)
{
    const auto found = m_running.find(id);
    if (found == m_running.end())
        return;
    count(found->second, -1);
    m_running.erase(found);
    const double seconds = std::chrono::duration<double>(took).count();
    // The first sample is taken whole, later ones weigh a quarter: a mean of 2 seconds and a turn
    // of 4 give 2.5.
    m_meanTurnSeconds = m_meanTurnSeconds <= 0 ? seconds : 0.75 * m_meanTurnSeconds + 0.25 * seconds;
}

void FairTurns::dropped(Id id)
{
    const auto found = m_waiting.find(id);
    if (found == m_waiting.end())
        return;
    count(found->second, -1);
    m_waiting.erase(found);
}

std::int64_t FairTurns::queueWait() const
{
    // Ten tickets at a mean of 0.25 seconds give 2.5, rounded up to 3. Before any turn has
    // finished the mean adds nothing, and the clamp answers 1.
    const auto seconds = std::int64_t(std::ceil(double(m_total) * m_meanTurnSeconds));
    return std::clamp<std::int64_t>(seconds, 1, kLongestQueueWait);
}

void FairTurns::count(const Ticket &ticket, int by)
{
    for (auto [loads, key] : {std::pair{&m_callerLoad, &ticket.caller}, std::pair{&m_groupLoad, &ticket.group}}) {
        int &load = (*loads)[*key];
        load += by;
        // Idle keys are removed so the maps hold only those with tickets present; loadIn reads a
        // missing key as 0.
        if (load <= 0)
            loads->erase(*key);
    }
    m_total += by;
}

void FairTurns::forgetOldTurns()
{
    // Sweeping walks both maps, so it waits until they hold more than 8192 entries together. At
    // turn 5000 an entry from turn 903 goes and one from 904 stays.
    if (m_callerTurns.size() + m_groupTurns.size() <= 2 * kRememberedTurns)
        return;
    for (auto *turns : {&m_callerTurns, &m_groupTurns})
        std::erase_if(*turns, [this](const auto &entry) { return entry.second + kRememberedTurns < m_turnsStarted; });
}

} // namespace orvek::backend
