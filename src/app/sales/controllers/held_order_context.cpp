#include "sales/controllers/held_order_context.h"

#include "core/storages/secure_storage.h"

#include <QDebug>

namespace orvek {

namespace {

QString tableOf(const HeldOrdersModel &order)
{
    return order.data ? order.data->tableId.value_or(QString()) : QString();
}

QCoro::Task<std::optional<HeldOrdersModel>> deviceCopy(QString modeName)
{
    const auto stored = co_await SecureStorage::getHeldOrder(modeName);
    if (!stored)
        co_return std::nullopt;
    co_return HeldOrdersModel::fromJson(*stored);
}

} // namespace

bool isHeldOrderForContext(const HeldOrdersModel &order, const HeldOrderContext &context)
{
    if (!context.restaurant || context.tableId.isEmpty())
        return true;
    return order.data && order.data->tableId == context.tableId;
}

QList<HeldOrdersModel> filterHeldOrdersForContext(QList<HeldOrdersModel> orders, const HeldOrderContext &context)
{
    if (!context.restaurant || context.tableId.isEmpty())
        return orders;
    QList<HeldOrdersModel> kept;
    for (auto &order : orders)
        if (tableOf(order) == context.tableId)
            kept.append(std::move(order));
    return kept;
}

QCoro::Task<std::optional<HeldOrdersModel>> findRestorableHeldOrder(HeldOrdersServices &services, QString id,
                                                                    HeldOrderContext context)
{
    auto order = co_await services.fetchHeldOrderById(id);
    if (!order && !context.restaurant) {
        auto copy = co_await deviceCopy(context.modeName);
        if (copy && copy->id == id)
            order = std::move(copy);
    }
    if (!order || (order->mode && *order->mode != context.modeName) || !order->data)
        co_return std::nullopt;
    const QString orderTable = tableOf(*order);
    if (context.restaurant && !context.tableId.isEmpty() && !orderTable.isEmpty() && orderTable != context.tableId)
        co_return std::nullopt;
    co_return order;
}

QCoro::Task<std::optional<QList<HeldOrdersModel>>> listHeldOrdersForContext(HeldOrdersServices &services,
                                                                           HeldOrderContext context)
{
    auto page = co_await services.listHeldOrders(context.modeName, context.tableId);
    const auto copy = co_await deviceCopy(context.modeName);
    if (!page)
        co_return std::nullopt;
    if (copy && isHeldOrderForContext(*copy, context)) {
        const bool listed = std::any_of(page->cbegin(), page->cend(),
                                        [&](const HeldOrdersModel &row) { return row.id == copy->id; });
        if (!listed)
            page->prepend(*copy);
    }
    co_return filterHeldOrdersForContext(std::move(*page), context);
}

QCoro::Task<bool> keepRestoredOrderOnDevice(HeldOrdersServices &services, QString id, Json payload,
                                            HeldOrderContext context)
{
    const auto memberId = co_await SecureStorage::getMemberId();
    const auto storeId = co_await SecureStorage::getStoreId();
    const auto copy = HeldOrdersModel::fromJson(Json{{"id", id.toStdString()},
                                                     {"mode", context.modeName.toStdString()},
                                                     {"data", payload},
                                                     {"created_at", HeldOrdersServices::localNowText().toStdString()},
                                                     {"status", "active"},
                                                     {"user_id", jsonfield::value(memberId)},
                                                     {"store_id", jsonfield::value(storeId)}});
    co_await SecureStorage::saveHeldOrder(copy.toJson(), context.modeName);
    co_return co_await services.releaseHeldOrder(id);
}

} // namespace orvek
