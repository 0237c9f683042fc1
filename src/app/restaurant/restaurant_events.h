#pragma once

#include <QObject>

namespace orvek {

// The restaurant's switches as the sales screen follows them while it is open.
class RestaurantEvents : public QObject
{
    Q_OBJECT
public:
    static RestaurantEvents &instance();

signals:
    void kotEnabledChanged(bool on);
    void guestBillEnabledChanged(bool on);
    void tableTransferEnabledChanged(bool on);
};

} // namespace orvek
