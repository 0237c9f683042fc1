/*
 * Finds, lists and keeps held orders by joining the backend's rows with one copy per mode in the
 * device's secure storage. A device copy counts only when its store is the session's store, which
 * deviceCopyOfStore checks for both the lookup and the listing. Results are then narrowed to the
 * context's table when it is a restaurant context with a table; otherwise the table plays no part.
 */
#include "sales/controllers/held_order_context.h"

#include "core/session/session.h"
#include "core/storages/secure_storage.h"

#include <QDebug>

namespace orvek {

namespace {

// "" stands both for an order without data and for one without a table.
QString tableOf(const HeldOrdersModel &order)
{
    return order.data ? order.data->tableId.value_or(QString()) : QString();
}

QString storeOfCopy(const HeldOrdersModel &order)
{
    return order.storeId.value_or(QString()).trimmed();
}

// The store of the session the services' client carries; "" without one.
QString heldOrderStore(const HeldOrdersServices &services)
{
    return services.client() ? sessionStoreId(*services.client()).value_or(QString()).trimmed() : QString();
}

} // namespace

QCoro::Task<std::optional<HeldOrdersModel>> deviceCopyOfStore(HeldOrdersServices &services, QString modeName)
{
    const QString store = heldOrderStore(services);
    auto read = SecureStorage::getHeldOrder(modeName);
    const auto stored = co_await read;
    // An empty session store must be refused before the comparison below: a copy saved without a
    // store would otherwise match it, "" against "".
    if (!stored || store.isEmpty())
        co_return std::nullopt;
    HeldOrdersModel copy = HeldOrdersModel::fromJson(*stored);
    if (storeOfCopy(copy) != store)
        co_return std::nullopt;
    co_return copy;
}

QCoro::Task<> keepDeviceCopy(HeldOrdersServices &services, HeldOrdersModel order, QString modeName)
{
    const QString store = heldOrderStore(services);
    // The session's store replaces whatever the order carried, so deviceCopyOfStore accepts the
    // copy later. Without a session store the order's own value stays.
    if (!store.isEmpty())
        order.storeId = store;
    auto save = SecureStorage::saveHeldOrder(order.toJson(), modeName);
    co_await save;
}

QCoro::Task<> forgetDeviceCopyOf(QString modeName, QString id)
{
    if (id.isEmpty())
        co_return;
    auto read = SecureStorage::getHeldOrder(modeName);
    const auto stored = co_await read;
    // The object test has to come before value(), which throws on other JSON types. A missing id
    // reads as null and equals no string, so a copy of another order, or one without an id, stays
    // in place.
    if (!stored || !stored->is_object() || stored->value("id", Json()) != Json(id.toStdString()))
        co_return;
    auto clear = SecureStorage::clearHeldOrder(modeName);
    co_await clear;
}

bool isHeldOrderForContext(const HeldOrdersModel &order, const HeldOrderContext &context)
{
    if (!context.restaurant || context.tableId.isEmpty())
        return true;
    // An order with no table compares unequal here, so it does not belong to a chosen table.
    return order.data && order.data->tableId == context.tableId;
}

QList<HeldOrdersModel> filterHeldOrdersForContext(QList<HeldOrdersModel> orders, const HeldOrderContext &context)
{
    if (!context.restaurant || context.tableId.isEmpty())
        return orders;
    QList<HeldOrdersModel> kept;
    // The list was taken by value, so its orders can be moved out; those kept stay in their
    // sequence.
    for (auto &order : orders)
        if (tableOf(order) == context.tableId)
            kept.append(std::move(order));
    return kept;
}

QCoro::Task<std::optional<HeldOrdersModel>> findRestorableHeldOrder(HeldOrdersServices &services, QString id,
                                                                    HeldOrderContext context)
{
    auto order = co_await services.fetchHeldOrderById(id);
    // The device copy stands in only outside the restaurant and only under the very id asked for;
    // in the restaurant the backend's row is the sole source.
    if (!order && !context.restaurant) {
        auto copy = co_await deviceCopyOfStore(services, context.modeName);
        if (copy && copy->id == id)
            order = std::move(copy);
    }
    // An order that names no mode passes; one of another mode, or without data to restore, does
    // not.
    if (!order || (order->mode && *order->mode != context.modeName) || !order->data)
        co_return std::nullopt;
    const QString orderTable = tableOf(*order);
    // Looser than isHeldOrderForContext: with table T1 chosen, an order of T2 is refused but one
    // without a table may be restored.
    if (context.restaurant && !context.tableId.isEmpty() && !orderTable.isEmpty() && orderTable != context.tableId)
        co_return std::nullopt;
    co_return order;
}

QCoro::Task<std::optional<QList<HeldOrdersModel>>> listHeldOrdersForContext(HeldOrdersServices &services,
                                                                           HeldOrderContext context)
{
    auto page = co_await services.listHeldOrders(context.modeName, context.tableId);
    const auto copy = co_await deviceCopyOfStore(services, context.modeName);
    // A failed listing answers nothing, even when a device copy was found, so the caller can tell
    // it from an empty list.
    if (!page)
        co_return std::nullopt;
    if (copy && isHeldOrderForContext(*copy, context)) {
        // The backend's row wins over a device copy with the same id. With rows A and B, a copy of
        // B changes nothing, while a copy of C gives C, A, B.
        const bool listed = std::any_of(page->cbegin(), page->cend(),
                                        [&](const HeldOrdersModel &row) { return row.id == copy->id; });
        if (!listed)
            page->prepend(*copy);
    }
    co_return filterHeldOrdersForContext(std::move(*page), context);
}

QCoro::Task<> keepRestoredOrderOnDevice(HeldOrdersServices &services, QString id, Json payload,
                                        HeldOrderContext context)
{
    const std::optional<QString> memberId = services.client() ? sessionMemberId(*services.client()) : std::nullopt;
    // No store is set here because keepDeviceCopy adds the session's. The mode is both a field of
    // the copy and the key it is saved under, so findRestorableHeldOrder finds the two in
    // agreement.
    const auto copy = HeldOrdersModel::fromJson(Json{{"id", id.toStdString()},
                                                     {"mode", context.modeName.toStdString()},
                                                     {"data", payload},
                                                     {"created_at", HeldOrdersServices::localNowText().toStdString()},
                                                     {"status", "active"},
                                                     {"user_id", jsonfield::value(memberId)}});
    auto keep = keepDeviceCopy(services, copy, context.modeName);
    co_await keep;
}

} // namespace orvek
