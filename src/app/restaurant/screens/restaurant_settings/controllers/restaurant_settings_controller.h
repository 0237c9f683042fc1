#pragma once

#include "core/controller.h"

#include <QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class RestaurantEvents;

class BillingModeController;

// The restaurant switches of this device: kitchen tickets, the guest bill and
// table transfer. Each is kept in the secure store ("true" or "false"; anything
// else reads as off) and copied at once into the sales screen's controller
// when one is registered. While restaurant billing is off they all go off.
class RestaurantSettingsController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the restaurant settings route")
    Q_PROPERTY(bool isKOTEnable READ isKOTEnable NOTIFY settingsChanged)
    Q_PROPERTY(bool isGuestBillEnable READ isGuestBillEnable NOTIFY settingsChanged)
    Q_PROPERTY(bool isTableTransferEnable READ isTableTransferEnable NOTIFY settingsChanged)
    Q_PROPERTY(bool restaurantBillingOn READ restaurantBillingOn NOTIFY restaurantBillingOnChanged)
public:
    explicit RestaurantSettingsController(QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    bool isKOTEnable() const { return isKOTEnable_; }
    bool isGuestBillEnable() const { return isGuestBillEnable_; }
    bool isTableTransferEnable() const { return isTableTransferEnable_; }
    bool restaurantBillingOn() const;

    QCoro::Task<> _loadSettings();
    QCoro::Task<> toggleKOTEnable(bool value);
    QCoro::Task<> toggleGuestBillEnable(bool value);
    QCoro::Task<> toggleTableTransferEnable(bool value);
    // The view's taps: "kot", "guest_bill" or "table_transfer".
    Q_INVOKABLE void toggle(const QString &setting, bool value);

signals:
    void settingsChanged();
    void restaurantBillingOnChanged();

private:
    void onRestaurantBillingChanged();
    // Sets the field, writes the key, then the sales screen's property of that name.
    QCoro::Task<> applySetting(bool *field, bool value, QCoro::Task<> (*store)(bool),
                               void (RestaurantEvents::*changed)(bool));

    BillingModeController *billingModeController_ = nullptr;
    QMetaObject::Connection billingWatch_;
    bool isKOTEnable_ = false;
    bool isGuestBillEnable_ = false;
    bool isTableTransferEnable_ = false;
};

} // namespace orvek
