/*
 * Registers a lazy factory for the report controller, built on the shared backend client, and
 * returns the registry's instance; the lookup relies on the registration before it.
 */
#include "reports/screens/execute_report/bindings/execute_report_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "reports/screens/execute_report/controllers/execute_report_controller.h"

namespace orvek {

QObject *executeReportBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ExecuteReportController>(
        [] { return new ExecuteReportController(ReportService(BackendClient::instance())); });
    return registry.find<ExecuteReportController>();
}

} // namespace orvek
