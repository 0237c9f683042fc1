#pragma once

#include <QObject>

namespace orvek {

// Changes to the catalogue that screens of the domains above it show from their own copy
// (the sales screen keeps the price lists and portions it sells with).
class CatalogueEvents : public QObject
{
    Q_OBJECT
public:
    static CatalogueEvents &instance();

signals:
    void priceListsChanged();
    void portionsChanged();
};

} // namespace orvek
