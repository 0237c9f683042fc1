#include "people/controllers/staff_rank_source.h"

#include "core/registry.h"
#include "people/controllers/permission_controller.h"

#include <QPointer>

namespace orvek {

StaffRankSource::StaffRankSource(RoleServices services, QObject *parent)
    : QObject(parent), services_(std::move(services)), rank_(StaffRank::nobody())
{
}

QCoro::Task<> StaffRankSource::load()
{
    QPointer<StaffRankSource> self(this);
    if (!permissions_) {
        permissions_ = ControllerRegistry::instance().find<PermissionController>();
        if (permissions_)
            connect(permissions_, &PermissionController::rankChanged, this, &StaffRankSource::rebuild);
    }
    auto read = services_.fetchRoleCodes();
    std::optional<RoleCodes> codes = co_await read;
    if (!self || !codes)
        co_return;
    codes_ = std::move(codes);
    rebuild();
}

void StaffRankSource::rebuild()
{
    rank_ = permissions_ && codes_ ? permissions_->staffRank(*codes_) : StaffRank::nobody();
    emit changed();
}

} // namespace orvek
