#pragma once

#include <QObject>

namespace orvek {

// Changes to the store's settings that screens of the domains above it follow.
class StoreEvents : public QObject
{
    Q_OBJECT
public:
    static StoreEvents &instance();

signals:
    // The store's payment methods, or their order, changed.
    void paymentMethodsChanged();
};

} // namespace orvek
