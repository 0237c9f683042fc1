// What the signed-in member's role allows on the sales screen. Every guarded
// action checks here first and says which permission is missing; the backend
// holds the same line.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "core/session/missing_right.h"

namespace orvek {

bool BillingController::isAllowed(const QString &code) const
{
    if (allows_)
        return allows_(code);
    auto *permissions = ControllerRegistry::instance().find<PermissionController>();
    return permissions && permissions->isAllowed(code);
}

bool BillingController::requireRight(const QString &code)
{
    if (isAllowed(code))
        return true;
    auto *permissions = ControllerRegistry::instance().find<PermissionController>();
    entry_->playNotFoundSound();
    showToast(permissions ? permissions->missingRight(code) : missingRightText(code));
    return false;
}

} // namespace orvek
