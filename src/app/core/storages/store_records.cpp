#include "core/storages/store_records.h"

#include "core/storages/secure_storage.h"

namespace orvek {

namespace {

using StorageKeys::key;

// The keys of one store's records, one by one; and those kept per table or printer.
constexpr const char *kStoreRecordKeys[] = {
    StorageKeys::businessName, StorageKeys::businessAddress, StorageKeys::taxId,       StorageKeys::merchantName,
    StorageKeys::upiId,        StorageKeys::permissions,     StorageKeys::lastOrderNumber,
};
constexpr const char *kStoreRecordPrefixes[] = {StorageKeys::tableOrderNumberPrefix, StorageKeys::screenPreviewPrefix};

// The store the records were kept for. A device that kept them before they
// were tied to a store: the session's store, when one is signed in; else
// nobody knows, and they count as another store's.
QCoro::Task<std::optional<QString>> storeOfRecords()
{
    auto owner = SecureStorage::readText(key(StorageKeys::recordsStoreId));
    std::optional<QString> stored = co_await owner;
    if (stored)
        co_return stored;
    auto session = SecureStorage::getStoreId();
    stored = co_await session;
    co_return stored;
}

} // namespace

StoreRecords &StoreRecords::instance()
{
    static StoreRecords records;
    return records;
}

QCoro::Task<> StoreRecords::enter(QString storeId)
{
    auto reading = storeOfRecords();
    const std::optional<QString> owner = co_await reading;
    const bool sameStore = owner && !owner->isEmpty() && *owner == storeId;
    if (!sameStore) {
        for (const char *name : kStoreRecordKeys) {
            auto dropping = SecureStorage::deleteKey(key(name));
            co_await dropping;
        }
        for (const char *prefix : kStoreRecordPrefixes) {
            auto dropping = SecureStorage::deleteKeysStartingWith(key(prefix));
            co_await dropping;
        }
    }
    auto keeping = SecureStorage::writeText(key(StorageKeys::recordsStoreId), storeId);
    co_await keeping;
    if (!sameStore)
        emit instance().storeChanged();
}

} // namespace orvek
