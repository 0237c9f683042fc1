/*
 * Wraps a file-backed key store in a failing wrapper, installs that as the secure store before a
 * test, and clears the installation afterwards so none carries over.
 */
#include "support/secure_store_fixture.h"

#include "platform/keystore/store_handle.h"

namespace orvek::test {

void SecureStoreFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    fileStore = reopen();
    store = std::make_shared<FailingKeyStore>(fileStore);
    installSecureStore(store);
}

void SecureStoreFixture::TearDown()
{
    installSecureStore(nullptr);
}

std::shared_ptr<EncryptedFileStore> SecureStoreFixture::reopen()
{
    return std::make_shared<EncryptedFileStore>(folder.path(), EncryptedFileStore::KeyLocation::FileOnly);
}

} // namespace orvek::test
