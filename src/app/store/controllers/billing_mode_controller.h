#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The two billing modes of this device: standard billing (the sales page) and
// restaurant billing (the table board). At least one of them is always on.
class BillingModeController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered with the permanent controllers")
    Q_PROPERTY(bool standardBillingEnabled READ standardBillingEnabled NOTIFY standardBillingEnabledChanged)
    Q_PROPERTY(bool extraRestaurantBillingEnabled READ extraRestaurantBillingEnabled NOTIFY
            extraRestaurantBillingEnabledChanged)
public:
    using Controller::Controller;

    bool standardBillingEnabled() const { return standardBillingEnabled_; }
    bool extraRestaurantBillingEnabled() const { return extraRestaurantBillingEnabled_; }

    void onInit() override;

    // The flags change at once; the save follows and its failure reaches the caller.
    QCoro::Task<> setStandardBillingEnabled(bool enabled);
    QCoro::Task<> setExtraRestaurantBillingEnabled(bool enabled);

    // Reads the stored modes; both off is repaired to standard on.
    QCoro::Task<> loadBillingModes();

signals:
    void standardBillingEnabledChanged();
    void extraRestaurantBillingEnabledChanged();

private:
    void setStandard(bool enabled);
    void setRestaurant(bool enabled);

    bool standardBillingEnabled_ = true;
    bool extraRestaurantBillingEnabled_ = false;
};

} // namespace orvek
