#pragma once

#include "people/permissions/staff_rank.h"
#include "people/services/role_services.h"

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace orvek {

class PermissionController;

// The staff rules of the signed-in member for the users and roles screens: the
// member's own rights from the permission controller the home route registered,
// and what each of the store's roles grants, read from the backend. `changed`
// follows both; until they are in, nothing is offered that needs a rank.
class StaffRankSource : public QObject
{
    Q_OBJECT
public:
    explicit StaffRankSource(RoleServices services, QObject *parent = nullptr);

    // Reads what the roles grant; a failed read keeps what was known.
    QCoro::Task<> load();
    const StaffRank &rank() const { return rank_; }

signals:
    void changed();

private:
    void rebuild();

    RoleServices services_;
    QPointer<PermissionController> permissions_;
    std::optional<RoleCodes> codes_;
    StaffRank rank_;
};

} // namespace orvek
