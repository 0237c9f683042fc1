/*
 * Registers a factory for the notifications controller with the shared registry, then looks it up
 * and returns it as a plain QObject.
 */
#include "home/screens/notifications/bindings/notifications_binding.h"

#include "core/registry.h"
#include "home/screens/notifications/controllers/notifications_controller.h"

namespace orvek {

QObject *notificationsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<NotificationsController>([] { return new NotificationsController; });
    return registry.find<NotificationsController>();
}

} // namespace orvek
