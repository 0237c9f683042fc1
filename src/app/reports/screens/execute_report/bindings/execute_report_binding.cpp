#include "reports/screens/execute_report/bindings/execute_report_binding.h"

#include "core/registry.h"
#include "reports/screens/execute_report/controllers/execute_report_controller.h"

namespace orvek {

QObject *executeReportBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ExecuteReportController>([] { return new ExecuteReportController; });
    return registry.find<ExecuteReportController>();
}

} // namespace orvek
