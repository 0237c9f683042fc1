/*
 * Keeps one shared pointer in a function-local static that both functions reach. Callers share
 * ownership, so a replaced store lives on until its last holder lets go.
 */
#include "platform/keystore/store_handle.h"

#include "platform/keystore/encrypted_file_store.h"

#include <QStandardPaths>

namespace orvek {

namespace {

std::shared_ptr<KeyStore> &handle()
{
    static std::shared_ptr<KeyStore> store;
    return store;
}

} // namespace

std::shared_ptr<KeyStore> secureStoreHandle()
{
    auto &store = handle();
    if (!store)
        store = std::make_shared<EncryptedFileStore>(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return store;
}

void installSecureStore(std::shared_ptr<KeyStore> store)
{
    handle() = std::move(store);
}

} // namespace orvek
