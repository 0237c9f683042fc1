/*
 * Reads the billing modes from a controller looked up once, at construction, and passes its change
 * signals on to one callback. A source that is missing or later destroyed leaves the QPointer
 * null, and the getters then answer with fixed defaults.
 */
#include "home/screens/home/controllers/billing_mode_flags.h"

#include "store/controllers/billing_mode_controller.h"
#include "core/registry.h"

namespace orvek {

BillingModeFlags::BillingModeFlags(std::function<void()> onChange)
    : source_(ControllerRegistry::instance().find<BillingModeController>())
{
    if (!source_)
        return;
    connect(source_, &BillingModeController::standardBillingEnabledChanged, this, onChange);
    connect(source_, &BillingModeController::extraRestaurantBillingEnabledChanged, this, onChange);
}

bool BillingModeFlags::standard() const
{
    return source_ ? source_->standardBillingEnabled() : true;
}

bool BillingModeFlags::restaurant() const
{
    return source_ ? source_->extraRestaurantBillingEnabled() : false;
}

} // namespace orvek
