#pragma once

#include <QObject>

namespace orvek {

// The store's regional settings (locale, time zone, currency, number and date
// patterns) moved: every date, time and amount already on screen was written with
// the old ones. The store's localisation announces it; the screens' formatting
// helpers and the running clock follow it.
class RegionalSettingsEvents : public QObject
{
    Q_OBJECT
public:
    static RegionalSettingsEvents &instance();

signals:
    void changed();
};

} // namespace orvek
