/*
 * Checks how SecureStorage deals with a keystore that fails for a moment. The fixture's store is
 * told how many coming calls fail and with what text, and it records the attempts and their times.
 * The tests then compare the number of attempts, the waits between them and the error that reaches
 * the caller, and they show that TableOrderStorage goes without retries.
 */
#include "core/storages/secure_storage.h"
#include "restaurant/models/table_order_storage.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

#include <QTimer>

using namespace orvek;
using orvek::test::FailingKeyStore;

using orvek::test::awaitTask;

namespace {

using SecureStorageRetryTest = orvek::test::SecureStoreFixture;

// One scenario of the table below. With n waits expected there are n + 1 attempts.
struct RetryCase
{
    const char *name;
    int failures;
    QString failureText;
    int expectedAttempts;
    bool expectSuccess;
    QList<int> expectedWaitsMs; // between consecutive attempts
};

TEST_F(SecureStorageRetryTest, TransientFailuresAreRetriedWithGrowingWaits)
{
    const QString brokenPipe = QString::fromLatin1(FailingKeyStore::brokenPipe);
    // The first attempt is followed by at most three more, after 100, 200 and 300 ms. Three
    // failures therefore still succeed on attempt four, and a fourth gives up. Only the broken
    // pipe text leads to a retry; other failures are passed on after one attempt.
    const QList<RetryCase> cases = {
        {"no failure", 0, brokenPipe, 1, true, {}},
        {"two broken pipes, then success", 2, brokenPipe, 3, true, {100, 200}},
        {"three broken pipes, then success", 3, brokenPipe, 4, true, {100, 200, 300}},
        {"four broken pipes give up", 4, brokenPipe, 4, false, {100, 200, 300}},
        {"another error number is not retried", 3, QStringLiteral("PlatformException(errno = 5)"), 1, false, {}},
        {"a failure without a number is not retried", 3, QStringLiteral("keychain locked"), 1, false, {}},
    };
    awaitTask(SecureStorage::saveStoreId(QStringLiteral("store-1")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store->resetCounts();
        store->failNext(c.failures, c.failureText);
        try {
            const auto storeId = awaitTask(SecureStorage::getStoreId());
            EXPECT_TRUE(c.expectSuccess);
            EXPECT_EQ(storeId, QStringLiteral("store-1"));
        } catch (const KeyStoreError &failure) {
            EXPECT_FALSE(c.expectSuccess);
            EXPECT_EQ(failure.text(), c.failureText); // the caller sees the store's own failure
        }
        // Must stop the test on a mismatch, because the loop below indexes the times by the
        // expected count.
        ASSERT_EQ(store->attempts(), c.expectedAttempts);
        const auto &times = store->attemptTimes();
        // A wait of 100 ms passes from 90 ms upwards.
        for (int i = 0; i < c.expectedWaitsMs.size(); ++i) {
            // Timers may fire a little early; a wait that was skipped shows up as ~0.
            EXPECT_GE(times[i + 1] - times[i], c.expectedWaitsMs[i] * 9 / 10) << "wait " << i;
        }
        // A case that is not retried uses one of its three failures; the other two are dropped
        // here so that no later call meets them.
        store->failNext(0);
    }
}

// A multi-key operation is one unit: the whole of it runs again.
TEST_F(SecureStorageRetryTest, MultiKeyOperationRunsAgainFromItsFirstStep)
{
    store->failNext(1);
    SecureStorage storage;
    awaitTask(storage.saveDevice(QStringLiteral("AA:BB"), QStringLiteral("BLE Device AA:BB"), QStringLiteral("ble")));
    // First write failed, then the whole step ran: three writes.
    EXPECT_EQ(store->attempts(), 1 + 3);
    const auto device = awaitTask(storage.getDevice());
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->id, QStringLiteral("AA:BB"));
}

TEST_F(SecureStorageRetryTest, TheEventLoopKeepsRunningWhileARetryWaits)
{
    // Two failures cost waits of 100 and 200 ms. That allows about 15 ticks, and asking for 5
    // leaves room for a slow machine.
    store->failNext(2);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    awaitTask(SecureStorage::getStoreId());
    EXPECT_GE(ticks, 5); // ~300 ms of waiting at 20 ms a tick; a blocking sleep gives none
}

TEST_F(SecureStorageRetryTest, TableOrderNumbersAreNotRetried)
{
    // This failure would be retried under SecureStorage; here it reaches the caller after one
    // attempt.
    store->failNext(1);
    EXPECT_THROW(
        awaitTask(TableOrderStorage::setOrderNumber(QStringLiteral("t1"), QStringLiteral("7"))), KeyStoreError);
    EXPECT_EQ(store->attempts(), 1);
}

} // namespace
