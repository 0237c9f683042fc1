#include "sales/screens/billing/controllers/order_notices.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "people/controllers/permission_controller.h"
#include "core/session/missing_right.h"

namespace orvek {

OrderNotices::OrderNotices(Clock clock, Rights allows, std::function<void()> refusalSound)
    : clock_(std::move(clock)), allows_(std::move(allows)), refusalSound_(std::move(refusalSound))
{
}

void OrderNotices::toast(const QString &text)
{
    const QDateTime now = clock_();
    const bool repeated = lastMessage_ == text && lastShownAt_ && lastShownAt_->msecsTo(now) <= 999;
    if (repeated)
        return;
    Messenger::instance().toast(text);
    lastMessage_ = text;
    lastShownAt_ = now;
}

bool OrderNotices::isAllowed(const QString &code) const
{
    if (allows_)
        return allows_(code);
    auto *permissions = ControllerRegistry::instance().find<PermissionController>();
    return permissions && permissions->isAllowed(code);
}

bool OrderNotices::requireRight(const QString &code)
{
    if (isAllowed(code))
        return true;
    auto *permissions = ControllerRegistry::instance().find<PermissionController>();
    refusalSound_();
    toast(permissions ? permissions->missingRight(code) : missingRightText(code));
    return false;
}

} // namespace orvek
