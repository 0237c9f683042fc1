#pragma once

#include "sales/models/held_orders_model.h"
#include "sales/services/held_orders_services.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

// The order context a held order belongs to: the billing mode and, in restaurant
// mode, the selected table.
struct HeldOrderContext
{
    QString modeName;   // "standard" or "restaurant"
    bool restaurant = false;
    QString tableId;    // "" without a selected table
};

bool isHeldOrderForContext(const HeldOrdersModel &order, const HeldOrderContext &context);
QList<HeldOrdersModel> filterHeldOrdersForContext(QList<HeldOrdersModel> orders, const HeldOrderContext &context);

// The held order to load into the cart: the backend's row, else (outside
// restaurant mode) the device copy carrying that id. Nothing when neither has it,
// or it was held in another mode, has no data, or belongs to another table.
QCoro::Task<std::optional<HeldOrdersModel>> findRestorableHeldOrder(HeldOrdersServices &services, QString id,
                                                                    HeldOrderContext context);

// The first page of the context's held orders, with the device copy in front when
// it belongs here and the page does not list it. Nothing when the page read failed.
QCoro::Task<std::optional<QList<HeldOrdersModel>>> listHeldOrdersForContext(HeldOrdersServices &services,
                                                                           HeldOrderContext context);

// Moves a restored order from the backend to the device: the device copy is
// written first and the row released only once the copy is safe, so a crash in
// between leaves the order in one place or both, never in none.
QCoro::Task<bool> keepRestoredOrderOnDevice(HeldOrdersServices &services, QString id, Json payload,
                                            HeldOrderContext context);

} // namespace orvek
