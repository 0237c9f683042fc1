#pragma once

#include <QObject>

namespace orvek {

// Sales that screens of the domains above it count (the menu shows the cash sequence's figures).
class SalesEvents : public QObject
{
    Q_OBJECT
public:
    static SalesEvents &instance();

signals:
    void billSaved();
};

} // namespace orvek
