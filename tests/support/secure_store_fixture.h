#pragma once

#include "platform/keystore/encrypted_file_store.h"
#include "support/failing_key_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace orvek::test {

// Every test that touches the secure store gets its own store file in a temporary
// folder, its key in a key file there: the user's real store and keychain are never
// touched. The failing wrapper passes everything through until told to fail.
class SecureStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Reopens the same folder, as the next run of the application would.
    std::shared_ptr<EncryptedFileStore> reopen();

    QTemporaryDir folder;
    std::shared_ptr<EncryptedFileStore> fileStore;
    std::shared_ptr<FailingKeyStore> store;
};

} // namespace orvek::test
