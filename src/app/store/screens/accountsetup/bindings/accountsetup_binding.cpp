#include "store/screens/accountsetup/bindings/accountsetup_binding.h"

#include "core/registry.h"
#include "store/screens/accountsetup/controllers/accountsetup_controller.h"

namespace orvek {

QObject *accountsetupBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<AccountsetupController>([] { return new AccountsetupController; });
    return registry.find<AccountsetupController>();
}

} // namespace orvek
