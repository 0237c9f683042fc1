/*
 * Registers a factory for the account setup controller first, so that the lookup after it has
 * something to find and return.
 */
#include "modules/accountsetup/bindings/accountsetup_binding.h"

#include "core/registry.h"
#include "modules/accountsetup/controllers/accountsetup_controller.h"

namespace orvek {

QObject *accountsetupBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<AccountsetupController>([] { return new AccountsetupController; });
    return registry.find<AccountsetupController>();
}

} // namespace orvek
