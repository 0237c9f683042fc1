#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace orvek {

class BillingModeController;

// The two billing-mode flags as the home page reads them, from the application's
// billing-mode controller. Without one registered the defaults apply: standard
// billing on, restaurant billing off.
class BillingModeFlags : public QObject
{
    Q_OBJECT
public:
    // onChange runs synchronously after either flag changed value.
    explicit BillingModeFlags(std::function<void()> onChange);

    bool standard() const;
    bool restaurant() const;

private:
    QPointer<BillingModeController> source_;
};

} // namespace orvek
