/*
 * Keeps three device switches in step with the secure store, the events other screens listen to,
 * and the billing mode. onInit starts the load and then watches the billing controller. Each
 * change goes through applySetting, which updates the field, notifies the view, stores the value
 * and finally announces it. When restaurant billing is off, whether found so at load or changed
 * later, switches that are on are turned off along that same path. The coroutines hold a QPointer
 * to the controller, since it may be destroyed while they wait.
 */
#include "restaurant/screens/restaurant_settings/controllers/restaurant_settings_controller.h"

#include "store/controllers/billing_mode_controller.h"
#include "core/registry.h"
#include "core/storages/secure_storage.h"
#include "restaurant/restaurant_events.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcRestaurantSettings, "orvek.restaurant.settings")

namespace orvek {

RestaurantSettingsController::RestaurantSettingsController(QObject *parent)
    : Controller(parent), billingModeController_(ControllerRegistry::instance().find<BillingModeController>())
{
}

// A missing billing controller counts as billing off, so the switches then go off at load and stay
// inert.
bool RestaurantSettingsController::restaurantBillingOn() const
{
    return billingModeController_ && billingModeController_->extraRestaurantBillingEnabled();
}

void RestaurantSettingsController::onInit()
{
    Controller::onInit();
    _loadSettings();
    if (billingModeController_)
        billingWatch_ = connect(billingModeController_, &BillingModeController::extraRestaurantBillingEnabledChanged,
                                this, &RestaurantSettingsController::onRestaurantBillingChanged);
}

void RestaurantSettingsController::onClose()
{
    disconnect(billingWatch_);
    Controller::onClose();
}

void RestaurantSettingsController::onRestaurantBillingChanged()
{
    emit restaurantBillingOnChanged();
    // The switches go off through their own toggle methods, not through toggle(), which returns
    // early while billing is off. Testing each field first spares a write and an event for a
    // switch that is already off.
    if (restaurantBillingOn())
        return;
    if (isKOTEnable_)
        toggleKOTEnable(false);
    if (isGuestBillEnable_)
        toggleGuestBillEnable(false);
    if (isTableTransferEnable_)
        toggleTableTransferEnable(false);
}

QCoro::Task<> RestaurantSettingsController::_loadSettings()
{
    QPointer self(this);
    try {
        // All three values are read into locals before any field is set, so the view gets one
        // settingsChanged with a complete set and the fields are untouched if a read throws.
        auto kot = SecureStorage::getIsKOTEnable();
        const bool kotOn = co_await kot;
        auto guest = SecureStorage::getIsGuestBillEnable();
        const bool guestOn = co_await guest;
        auto transfer = SecureStorage::getIsTableTransferEnable();
        const bool transferOn = co_await transfer;
        if (!self)
            co_return;
        isKOTEnable_ = kotOn;
        isGuestBillEnable_ = guestOn;
        isTableTransferEnable_ = transferOn;
        emit settingsChanged();
        if (restaurantBillingOn())
            co_return;
        if (isKOTEnable_) {
            auto off = toggleKOTEnable(false);
            co_await off;
        }
        // The previous await may have outlived the controller, so self is tested before the field
        // is read.
        if (self && isGuestBillEnable_) {
            auto off = toggleGuestBillEnable(false);
            co_await off;
        }
        if (self && isTableTransferEnable_) {
            auto off = toggleTableTransferEnable(false);
            co_await off;
        }
    } catch (const std::exception &error) {
        qCWarning(lcRestaurantSettings).noquote() << "Loading the restaurant switches failed:" << error.what();
    }
}

// The field is set before the write is awaited, so the view follows the tap at once. The event
// goes out only after the write has finished: a write that throws sends none, and neither does a
// controller destroyed meanwhile. The field pointer refers into this controller and must not be
// used after the await.
QCoro::Task<> RestaurantSettingsController::applySetting(bool *field, bool value, QCoro::Task<> (*store)(bool),
                                                         void (RestaurantEvents::*changed)(bool))
{
    QPointer self(this);
    *field = value;
    emit settingsChanged();
    auto write = store(value);
    co_await write;
    if (!self)
        co_return;
    emit (RestaurantEvents::instance().*changed)(value);
}

QCoro::Task<> RestaurantSettingsController::toggleKOTEnable(bool value)
{
    auto apply = applySetting(&isKOTEnable_, value, &SecureStorage::setIsKOTEnable,
                              &RestaurantEvents::kotEnabledChanged);
    co_await apply;
}

QCoro::Task<> RestaurantSettingsController::toggleGuestBillEnable(bool value)
{
    auto apply = applySetting(&isGuestBillEnable_, value, &SecureStorage::setIsGuestBillEnable,
                              &RestaurantEvents::guestBillEnabledChanged);
    co_await apply;
}

QCoro::Task<> RestaurantSettingsController::toggleTableTransferEnable(bool value)
{
    auto apply = applySetting(&isTableTransferEnable_, value, &SecureStorage::setIsTableTransferEnable,
                              &RestaurantEvents::tableTransferEnabledChanged);
    co_await apply;
}

void RestaurantSettingsController::toggle(const QString &setting, bool value)
{
    // The switches are inert while restaurant billing is off.
    if (!restaurantBillingOn())
        return;
    if (setting == u"kot")
        toggleKOTEnable(value);
    else if (setting == u"guest_bill")
        toggleGuestBillEnable(value);
    else if (setting == u"table_transfer")
        toggleTableTransferEnable(value);
}

} // namespace orvek
