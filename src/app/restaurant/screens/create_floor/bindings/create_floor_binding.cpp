/*
 * Registers a factory for the floor editor's controller, then asks the registry for that
 * controller and returns it. Only the client is set in the options; the controller's constructor
 * completes the others.
 */
#include "restaurant/screens/create_floor/bindings/create_floor_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "restaurant/screens/create_floor/controllers/create_floor_controller.h"
#include "platform/camera/camera_picker.h"

namespace orvek {

QObject *createFloorBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateFloorController>([] {
        return new CreateFloorController(
            RestaurantScreenOptions{.client = &BackendClient::instance()}, makeCameraPicker());
    });
    return registry.find<CreateFloorController>();
}

} // namespace orvek
