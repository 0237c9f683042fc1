/*
 * Reads, writes and removes a table's order number as coroutines over the secure store. All three
 * build their key with the same function, so a number written for a table id is found and cleared
 * under that same id.
 */
#include "restaurant/models/table_order_storage.h"

#include "core/storages/secure_storage.h"
#include "platform/keystore/store_handle.h"

namespace orvek {

QString TableOrderStorage::keyFor(const QString &tableId)
{
    const QString id = tableId.isEmpty() ? QStringLiteral("default") : tableId;
    // Component encoding: letters, digits and - _ . ! ~ * ' ( ) stay as they are.
    const QByteArray encoded = id.toUtf8().toPercentEncoding(QByteArrayLiteral("!*'()"));
    return QString::fromLatin1(StorageKeys::tableOrderNumberPrefix) + QString::fromLatin1(encoded);
}

QCoro::Task<> TableOrderStorage::setOrderNumber(QString tableId, QString orderNumber)
{
    // A local of the coroutine, so the handle lasts until the write has finished.
    auto store = secureStoreHandle();
    co_await store->write(keyFor(tableId), orderNumber);
}

QCoro::Task<std::optional<QString>> TableOrderStorage::getOrderNumber(QString tableId)
{
    auto store = secureStoreHandle();
    co_return co_await store->read(keyFor(tableId));
}

QCoro::Task<> TableOrderStorage::clearOrderNumber(QString tableId)
{
    auto store = secureStoreHandle();
    co_await store->remove(keyFor(tableId));
}

} // namespace orvek
