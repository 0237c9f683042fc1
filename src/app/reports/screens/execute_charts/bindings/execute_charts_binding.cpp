/*
 * Registers how the controller charting one template is built, with the shared backend client and
 * default options, hence the real clock, then returns the registry's instance.
 */
#include "reports/screens/execute_charts/bindings/execute_charts_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "reports/screens/execute_charts/controllers/execute_charts_controller.h"

namespace orvek {

QObject *executeChartsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ExecuteChartsController>(
        [] { return new ExecuteChartsController(ChartServices(BackendClient::instance())); });
    return registry.find<ExecuteChartsController>();
}

} // namespace orvek
