#pragma once

#include <QVariant>

namespace orvek {

// The kinds of order the sales screen ends differently.
enum class OrderKind { counterSale, restaurantTable, edit, refund };

// What ending an order does once its bill is stored.
struct SaleEnd
{
    bool refreshMenu = false;     // the menu's figures of the cash sequence
    bool freeTable = false;       // the table "free" and unlocked
    bool dropOrderNumber = false; // the context's stored order number goes
    bool fetchNextNumber = false;
    bool leaveEditModes = false;
    int screensToClose = 1;       // the payment screen first, then the ones below it
    QVariant result = true;       // what each closed screen returns
};

// How an order of this kind ends, after the receipt path (print) or the
// save-only path.
SaleEnd saleEnd(OrderKind kind, bool printPath);

} // namespace orvek
