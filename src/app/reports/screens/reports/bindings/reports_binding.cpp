/*
 * Registers a factory for the reports controller, whose service works on the shared backend
 * client, and returns the instance the registry then finds for it.
 */
#include "reports/screens/reports/bindings/reports_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "reports/screens/reports/controllers/reports_controller.h"

namespace orvek {

QObject *reportsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ReportsController>([] { return new ReportsController(ReportService(BackendClient::instance())); });
    return registry.find<ReportsController>();
}

} // namespace orvek
