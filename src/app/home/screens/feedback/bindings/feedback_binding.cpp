/*
 * Supplies the controllers of the feedback and contact screens through the shared
 * ControllerRegistry. Each function registers a factory first and then asks the registry for the
 * controller, so the lookup has a factory to draw on.
 */
#include "home/screens/feedback/bindings/feedback_binding.h"

#include "core/registry.h"
#include "home/screens/feedback/controllers/contact_support_controller.h"
#include "home/screens/feedback/controllers/feedback_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *feedbackBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<FeedbackController>([] {
        // The controller takes sole ownership of the file picker.
        return new FeedbackController(FeedbackService(BackendClient::instance()), std::make_unique<DialogFilePicker>());
    });
    return registry.find<FeedbackController>();
}

QObject *contactSupportBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ContactSupportController>([] { return new ContactSupportController; });
    return registry.find<ContactSupportController>();
}

} // namespace orvek
