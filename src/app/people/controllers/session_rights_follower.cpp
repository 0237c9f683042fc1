/*
 * Rereads a session's rights on request or after a refusal, folding overlapping requests together
 * with two flags: wished_ records a request, reading_ marks the loop as running.
 */
#include "people/controllers/session_rights_follower.h"

#include "core/session/session.h"
#include "people/services/session_rights.h"

#include <utility>

namespace orvek {

SessionRightsFollower::SessionRightsFollower(QObject *parent) : QObject(parent) {}

void SessionRightsFollower::follow(Session *session)
{
    if (session_ == session)
        return;
    disconnect(refusals_);
    session_ = session;
    if (session)
        refusals_ = connect(session, &Session::rightsRefused, this, &SessionRightsFollower::reread);
}

void SessionRightsFollower::reread()
{
    // Three calls during one read set the same flag, so a single further read follows.
    wished_ = true;
    if (!reading_)
        readWhileWished();
}

QCoro::Task<> SessionRightsFollower::readWhileWished()
{
    QPointer<SessionRightsFollower> self(this);
    reading_ = true;
    // The wish is cleared before reading, so one that arrives during the await starts another
    // round.
    while (self && std::exchange(self->wished_, false)) {
        auto reading = rereadSessionRights(self->session_.data());
        co_await reading;
    }
    if (!self)
        co_return;
    reading_ = false;
    emit rereadEnded();
}

} // namespace orvek
