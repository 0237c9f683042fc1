/*
 * Registers a factory for the page's controller, then looks it up; the lookup relies on the
 * registration made just before it.
 */
#include "sales/screens/bill_preview/bindings/bill_preview_binding.h"

#include "core/registry.h"
#include "sales/screens/bill_preview/controllers/bill_preview_controller.h"

namespace orvek {

QObject *billPreviewBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<BillPreviewController>([] { return new BillPreviewController; });
    return registry.find<BillPreviewController>();
}

} // namespace orvek
