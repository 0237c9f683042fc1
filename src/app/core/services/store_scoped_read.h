#pragma once

#include "core/services/list_read.h"
#include "core/session/session.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

// A store's own list: rows of the signed-in store, optionally narrowed to those whose
// search column contains a text, ordered by one column with empty values last.
struct StoreListQuery
{
    QString operation;
    QString table;
    QString searchColumn;
    QString orderColumn;
};

template<class T>
QCoro::Task<std::optional<QList<T>>> readStoreList(BackendClient &client, StoreListQuery list,
                                                   std::optional<QString> search)
{
    const QString storeId = sessionStoreId(client).value_or(QString());
    if (storeId.isEmpty())
        co_return QList<T>{}; // no store: no rows (an empty id is not even a valid key)
    BackendClient *backend = &client;
    auto query = [backend, list, storeId, search]() {
        auto builder = backend->from(list.table).select();
        builder.eq(QStringLiteral("store_id"), storeId);
        if (search && !search->isEmpty())
            builder.ilike(list.searchColumn, QStringLiteral("%") + *search + QStringLiteral("%"));
        builder.order(list.orderColumn, true, false);
        return builder.execute();
    };
    auto read = readList<T>(list.operation, query);
    co_return co_await read;
}

} // namespace orvek
