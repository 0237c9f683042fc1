/*
 * Keeps the two billing flags in step with secure storage while holding to the rule that one of
 * them is on. Loading and both public setters apply that rule before they touch the flags, and the
 * private setters signal only a real change.
 */
#include "store/controllers/billing_mode_controller.h"

#include "core/storages/secure_storage.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcBillingModes, "orvek.billingmodes")

namespace orvek {

void BillingModeController::onInit()
{
    loadBillingModes(); // runs on; the flags publish the result
}

void BillingModeController::setStandard(bool enabled)
{
    // std::exchange stores the new value before the comparison, so a listener of the signal
    // already reads it.
    if (std::exchange(standardBillingEnabled_, enabled) != enabled)
        emit standardBillingEnabledChanged();
}

void BillingModeController::setRestaurant(bool enabled)
{
    if (std::exchange(extraRestaurantBillingEnabled_, enabled) != enabled)
        emit extraRestaurantBillingEnabledChanged();
}

QCoro::Task<> BillingModeController::loadBillingModes()
{
    QPointer<BillingModeController> guard(this);
    BillingModes modes;
    try {
        modes = co_await SecureStorage::getBillingModes();
        if (!modes.standard && !modes.restaurant) {
            // The repaired pair is stored before the flags are published; if that save throws, the
            // flags stay as they were.
            modes = BillingModes{};
            co_await SecureStorage::saveBillingModes(modes);
        }
    } catch (const std::exception &failure) {
        // The defaults stay: standard on, restaurant off.
        qCWarning(lcBillingModes) << "Could not load the billing modes:" << failure.what();
        co_return;
    }
    if (!guard)
        co_return;
    setStandard(modes.standard);
    setRestaurant(modes.restaurant);
}

QCoro::Task<> BillingModeController::setStandardBillingEnabled(bool enabled)
{
    const bool restaurant = extraRestaurantBillingEnabled_;
    // With restaurant billing off, a request to turn standard off becomes true: the flag does not
    // change, no signal follows, and on/off is saved.
    if (!enabled && !restaurant)
        enabled = true;
    setStandard(enabled);
    const BillingModes modes{.standard = enabled, .restaurant = restaurant};
    co_await SecureStorage::saveBillingModes(modes);
}

QCoro::Task<> BillingModeController::setExtraRestaurantBillingEnabled(bool enabled)
{
    bool standard = standardBillingEnabled_;
    // Turning restaurant off while standard is off turns standard on, so the pair goes from off/on
    // to on/off.
    if (!enabled && !standard)
        standard = true;
    setRestaurant(enabled);
    setStandard(standard);
    const BillingModes modes{.standard = standard, .restaurant = enabled};
    co_await SecureStorage::saveBillingModes(modes);
    // Reached only when the modes were saved; a failed save throws past these two writes.
    if (!enabled) {
        // Kitchen tickets and guest bills only make sense with restaurant billing.
        co_await SecureStorage::setIsKOTEnable(false);
        co_await SecureStorage::setIsGuestBillEnable(false);
    }
}

} // namespace orvek
