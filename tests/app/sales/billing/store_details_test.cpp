#include "billing_fixture.h"

#include "core/storages/secure_storage.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

using namespace orvek;
using namespace orvek::test;

namespace {

using StoreDetails = SecureStoreFixture;

BillingController::Options quietOptions()
{
    BillingController::Options options;
    options.player = std::make_unique<ScriptedSoundPlayer>();
    return options;
}

TEST_F(StoreDetails, StartUpReadsStoreSwitchesAndUserFromTheSecureStore)
{
    awaitTask(SecureStorage::saveBusinessName("Corner Shop"));
    awaitTask(SecureStorage::saveMobile("+919800000001"));
    awaitTask(SecureStorage::saveTaxId("29ABCDE1234F1Z5"));
    awaitTask(SecureStorage::setIsKOTEnable(true));
    awaitTask(SecureStorage::setIsTableTransferEnable(true));
    awaitTask(SecureStorage::saveUserName("Asha"));

    BillingController billing(quietOptions());
    billing.onInit();
    // The store, each switch and the user are separate reads: wait for the last field of each.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return billing.isKOTEnable() && billing.isTableTransferEnable() && !billing.terminalName().isEmpty();
    }, 20000));
    EXPECT_EQ(billing.businessName(), "Corner Shop");
    EXPECT_EQ(billing.businessMobile(), "+919800000001");
    EXPECT_EQ(billing.storeTaxId(), "29ABCDE1234F1Z5");
    EXPECT_EQ(billing.businessAddress(), "");
    EXPECT_FALSE(billing.isGuestBillEnable());
    EXPECT_EQ(billing.userName(), "Asha");
    EXPECT_EQ(billing.terminalName(), "Unknown");
    billing.onClose();
}

TEST_F(StoreDetails, AFailingSecureStoreLeavesTheControllerUsable)
{
    awaitTask(SecureStorage::saveBusinessName("Corner Shop"));
    store->failNext(1000, QStringLiteral("store unavailable"));
    BillingController billing(quietOptions());
    billing.onInit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !billing.terminalName().isEmpty(); }, 20000));
    EXPECT_EQ(billing.businessName(), "");
    EXPECT_FALSE(billing.isKOTEnable());
    EXPECT_EQ(billing.terminalName(), "Unknown");
    billing.onClose();
}

} // namespace
