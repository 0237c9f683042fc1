#pragma once

#include "core/services/list_read.h"
#include "core/session/session.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

// A read of the restaurant's floors or tables: the signed-in store's rows (every row
// the backend shows when no store is stored), only one floor's when `floorId` is
// given, in one column's order; after an authorisation refusal the session is renewed
// and the read made once more. A failed read is reported and answered with nothing.
template<class T>
QCoro::Task<std::optional<QList<T>>> readRestaurantRows(BackendClient &client, QString operation, QString table,
                                                        QString orderColumn, std::optional<QString> floorId)
{
    const std::optional<QString> storeId = sessionStoreId(client);
    BackendClient *backend = &client;
    auto query = [backend, table, orderColumn, storeId, floorId]() {
        QueryBuilder builder = backend->from(table);
        builder.select();
        if (storeId)
            builder.eq(QStringLiteral("store_id"), *storeId);
        if (floorId)
            builder.eq(QStringLiteral("floor_id"), *floorId);
        builder.order(orderColumn);
        return builder.execute();
    };
    auto read = readList<T>(operation, query);
    co_return co_await read;
}

} // namespace orvek
