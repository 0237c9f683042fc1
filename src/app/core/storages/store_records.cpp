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

// The store the records were kept for, and whether the device says so itself.
// A device that kept them before they were tied to a store: the session's
// store, when one is signed in; else nobody knows, and they count as another
// store's.
struct RecordsOwner
{
    std::optional<QString> storeId;
    bool noted = false;
};

QCoro::Task<RecordsOwner> storeOfRecords()
{
    auto owner = SecureStorage::readText(key(StorageKeys::recordsStoreId));
    const std::optional<QString> noted = co_await owner;
    if (noted) {
        const RecordsOwner kept{noted, true};
        co_return kept;
    }
    auto session = SecureStorage::getStoreId();
    const std::optional<QString> signedIn = co_await session;
    const RecordsOwner guessed{signedIn, false};
    co_return guessed;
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
    const RecordsOwner owner = co_await reading;
    const bool sameStore = owner.storeId && !owner.storeId->isEmpty() && *owner.storeId == storeId;
    if (sameStore && owner.noted)
        co_return; // home's profile refresh comes here on every build of the top bar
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
    auto noting = SecureStorage::writeText(key(StorageKeys::recordsStoreId), storeId);
    co_await noting;
    if (!sameStore)
        emit instance().storeChanged();
}

} // namespace orvek
