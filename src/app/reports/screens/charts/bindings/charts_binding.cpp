/*
 * Registers a factory for the chart template list's controller, then asks the registry for the
 * instance; the lookup relies on that registration coming first.
 */
#include "reports/screens/charts/bindings/charts_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "reports/screens/charts/controllers/charts_controller.h"

namespace orvek {

QObject *chartsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ChartsController>([] { return new ChartsController(ChartServices(BackendClient::instance())); });
    return registry.find<ChartsController>();
}

} // namespace orvek
