#include "sales/screens/billing/bindings/billing_binding.h"

#include "store/controllers/billing_mode_controller.h"
#include "core/registry.h"
#include "core/utils/heap_trim.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

BillingController *newBillingController(TopBarState *topBar)
{
    // The order's collaborators are handed in here: its services on the application's
    // client and the device's billing modes.
    BillingController::Options options;
    if (BackendClient::isInitialized()) {
        options.client = &BackendClient::instance();
        options.reads = catalogueReadsFrom(*options.client);
    }
    options.billingModes = ControllerRegistry::instance().find<BillingModeController>();
    options.topBar = topBar;
    auto *controller = new BillingController(std::move(options));
    // Once a catalogue read ends, the memory its answer and parsing used goes back to
    // the system: for a large shop that is hundreds of megabytes the till would hold.
    CatalogueBrowser *catalogue = controller->catalogue();
    QObject::connect(catalogue, &CatalogueBrowser::isLoadingProductsChanged, catalogue,
                     [catalogue, wasLoading = false]() mutable {
                         const bool loading = catalogue->isLoadingProducts();
                         if (wasLoading && !loading)
                             trimHeapWhenIdle();
                         wasLoading = loading;
                     });
    return controller;
}

QObject *billingBinding()
{
    auto &registry = ControllerRegistry::instance();
    // Keeps the first registration: over the home page it is home's.
    registry.lazyPut<BillingController>([] { return newBillingController(nullptr); }, true);
    // The customer picker's controller joins here once the picker exists.
    return registry.find<BillingController>();
}

} // namespace orvek
