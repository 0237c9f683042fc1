/*
 * Keeps a StaffRank up to date for the signed-in member by combining the session with two backend
 * reads, the store's owners and the codes of each role. follow() ties the cached reads to one
 * session, load() refreshes them, and rebuild() derives the rank from whatever is held and emits
 * changed().
 */
#include "people/controllers/staff_rank_source.h"

#include "core/session/session.h"

#include <QPointer>

namespace orvek {

StaffRankSource::StaffRankSource(RoleServices services, QObject *parent)
    : QObject(parent), services_(std::move(services)), rank_(StaffRank::nobody())
{
    follow(Session::of(services_.client()));
    rebuild();
}

void StaffRankSource::follow(Session *session)
{
    if (session_ == session)
        return;
    disconnect(rightsFollow_);
    session_ = session;
    // What was read belongs to the session it was read under.
    owners_.reset();
    codes_.reset();
    if (session)
        rightsFollow_ = connect(session, &Session::rightsChanged, this, &StaffRankSource::rebuild);
}

QCoro::Task<> StaffRankSource::load()
{
    QPointer<StaffRankSource> self(this);
    follow(Session::of(services_.client()));
    rebuild();
    // Compared after both reads, so answers requested under one session are not stored under
    // another.
    QPointer<Session> readFor(session_);
    auto ownersRead = services_.fetchStoreOwners();
    std::optional<StoreOwners> owners = co_await ownersRead;
    // The screen may have gone meanwhile, and its services with it.
    if (!self)
        co_return;
    auto codesRead = services_.fetchRoleCodes();
    std::optional<RoleCodes> codes = co_await codesRead;
    if (!self || !readFor || self->session_ != readFor)
        co_return;
    // The two answers are stored independently: if only the codes fail, the new owners still take
    // effect.
    if (owners)
        owners_ = std::move(owners);
    if (codes)
        codes_ = std::move(codes);
    rebuild();
}

void StaffRankSource::rebuild()
{
    const Session *member = session_.data();
    const bool storeOwner = member && member->isOwner();
    if (!member || (!storeOwner && (!owners_ || !codes_))) {
        rank_ = StaffRank::nobody();
        emit changed();
        return;
    }
    const StoreOwners owners = owners_.value_or(StoreOwners{});
    const bool holdsOwnersRole = owners.memberIds.contains(member->memberId())
                                 || (!member->roleId().isEmpty() && owners.roleIds.contains(member->roleId()));
    // Being an owner and holding an owner's role are passed separately: a member whose role is in
    // owners.roleIds, but who is not an owner, gets false and then true.
    StaffRank::Self self{member->memberId(), storeOwner || owners.memberIds.contains(member->memberId()),
                         storeOwner || holdsOwnersRole, member->grantedCodes()};
    rank_ = StaffRank(std::move(self), owners.roleIds, codes_.value_or(RoleCodes{}), member->rightNames());
    emit changed();
}

} // namespace orvek
