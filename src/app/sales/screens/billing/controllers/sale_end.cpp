#include "sales/screens/billing/controllers/sale_end.h"

#include <QString>

namespace orvek {

SaleEnd saleEnd(OrderKind kind, bool printPath)
{
    SaleEnd end;
    switch (kind) {
    case OrderKind::counterSale:
        end = {.refreshMenu = printPath, .dropOrderNumber = true, .fetchNextNumber = true};
        break;
    case OrderKind::restaurantTable:
        // The table board below the sales screen takes "paid" to reload its tables.
        end = {.refreshMenu = printPath, .freeTable = true, .dropOrderNumber = true, .screensToClose = 2,
               .result = QStringLiteral("paid")};
        break;
    case OrderKind::edit:
        // Back to the screen that opened the bill (the bills list, a bill history).
        end = {.leaveEditModes = true, .screensToClose = 3};
        break;
    case OrderKind::refund:
        end = {.dropOrderNumber = true, .leaveEditModes = true, .screensToClose = 3};
        break;
    }
    return end;
}

} // namespace orvek
