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

// The device's copy of the mode's held order, when it belongs to the store of the
// session the services' client carries: a copy another store left on this terminal
// (or one that names no store) never surfaces here.
QCoro::Task<std::optional<HeldOrdersModel>> deviceCopyOfStore(HeldOrdersServices &services, QString modeName);
// Keeps a held order as the device's copy of the mode, marked with the store of
// that session (a listed row names none).
QCoro::Task<> keepDeviceCopy(HeldOrdersServices &services, HeldOrdersModel order, QString modeName);
// The order with this id has left the screen: its device copy goes, whatever
// store wrote it; a copy of another order stays.
QCoro::Task<> forgetDeviceCopyOf(QString modeName, QString id);

// The held order to load into the cart: the backend's row, else (outside
// restaurant mode) the device copy carrying that id. Nothing when neither has it,
// or it was held in another mode, has no data, or belongs to another table.
QCoro::Task<std::optional<HeldOrdersModel>> findRestorableHeldOrder(HeldOrdersServices &services, QString id,
                                                                    HeldOrderContext context);

// The first page of the context's held orders, with the device copy in front when
// it belongs here and the page does not list it. Nothing when the page read failed.
QCoro::Task<std::optional<QList<HeldOrdersModel>>> listHeldOrdersForContext(HeldOrdersServices &services,
                                                                           HeldOrderContext context);

// A restored order as the device keeps it while it is on the screen: a copy that
// lets a terminal that crashed reopen it. Its row stays in the backend: a held
// order never lives on a device alone.
QCoro::Task<> keepRestoredOrderOnDevice(HeldOrdersServices &services, QString id, Json payload,
                                        HeldOrderContext context);

} // namespace orvek
