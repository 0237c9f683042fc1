#pragma once

#include "core/session/session.h"
#include "people/permissions/staff_rank.h"
#include "people/services/role_services.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace orvek {

// The staff rules of the signed-in member for the users and roles screens: the
// member's own rights as the session of the services' client has them (from the
// sign-in, read again as the owner changes them), and the store's owners and what
// each of its roles grants, read from the backend. `changed` follows all three. The
// store's owner passes every rule whatever those reads answer, so the owner's rank
// is known at once; anyone else's once both reads are in.
class StaffRankSource : public QObject
{
    Q_OBJECT
public:
    explicit StaffRankSource(RoleServices services, QObject *parent = nullptr);

    // Reads the owners and what the roles grant; a failed read keeps what was known.
    QCoro::Task<> load();
    const StaffRank &rank() const { return rank_; }

signals:
    void changed();

private:
    void follow(Session *session);
    void rebuild();

    RoleServices services_;
    QPointer<Session> session_;
    QMetaObject::Connection rightsFollow_;
    std::optional<StoreOwners> owners_;
    std::optional<RoleCodes> codes_;
    StaffRank rank_;
};

} // namespace orvek
