/*
 * Checks how the till's details are filled from the secure store and how they announce their
 * changes. Values are saved first, then read either by a whole controller through onInit or by a
 * TillDetails alone. The reads run on their own after onInit, so those tests wait for a field that
 * shows a read has ended. The last test counts the signals of each property, step by step.
 */
#include "billing_fixture.h"

#include "core/storages/secure_storage.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <map>

using namespace orvek;
using namespace orvek::test;

namespace {

using StoreDetails = SecureStoreFixture;

// A scripted player keeps these tests off the real audio player.
BillingController::Options quietOptions()
{
    BillingController::Options options;
    options.player = std::make_unique<ScriptedSoundPlayer>();
    return options;
}

TEST_F(StoreDetails, StartUpReadsStoreSwitchesAndUserFromTheSecureStore)
{
    // Everything is saved before onInit, which is when the controller reads it.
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
        return billing.till()->isKOTEnable() && billing.till()->isTableTransferEnable() && !billing.till()->terminalName().isEmpty();
    }, 20000));
    EXPECT_EQ(billing.till()->businessName(), "Corner Shop");
    EXPECT_EQ(billing.till()->businessMobile(), "+919800000001");
    EXPECT_EQ(billing.till()->storeTaxId(), "29ABCDE1234F1Z5");
    // What was never saved reads as an empty text or as a switch that is off.
    EXPECT_EQ(billing.till()->businessAddress(), "");
    EXPECT_FALSE(billing.till()->isGuestBillEnable());
    EXPECT_EQ(billing.till()->userName(), "Asha");
    // No terminal name was saved, so "Unknown" takes its place. That is why a name that is not
    // empty can serve above as the sign that this read has ended.
    EXPECT_EQ(billing.till()->terminalName(), "Unknown");
    billing.onClose();
}

TEST_F(StoreDetails, AFailingSecureStoreLeavesTheControllerUsable)
{
    awaitTask(SecureStorage::saveBusinessName("Corner Shop"));
    // Set after the save, which must still succeed: the name is in the store, yet the reads that
    // follow fail. The count is far higher than the reads need.
    store->failNext(1000, QStringLiteral("store unavailable"));
    BillingController billing(quietOptions());
    billing.onInit();
    // Even a failed read ends by setting the terminal name, so the wait finishes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !billing.till()->terminalName().isEmpty(); }, 20000));
    EXPECT_EQ(billing.till()->businessName(), "");
    EXPECT_FALSE(billing.till()->isKOTEnable());
    EXPECT_EQ(billing.till()->terminalName(), "Unknown");
    billing.onClose();
}

// The signals each property of the till's details sent since the last look.
class AnnouncedProperties
{
public:
    explicit AnnouncedProperties(TillDetails &till)
    {
        const QMetaObject *meta = till.metaObject();
        // Starts at the class's own properties and so leaves out objectName, which comes from
        // QObject. A property added later is watched without a change here.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            spies_.emplace(property.name(), std::make_unique<QSignalSpy>(&till, property.notifySignal()));
        }
    }
    // Gives the counts by property name and resets them. Properties that sent nothing are left
    // out, so an empty map means silence and an unexpected signal shows up as an extra entry.
    std::map<std::string, int> take()
    {
        std::map<std::string, int> sent;
        for (auto &[name, spy] : spies_) {
            if (!spy->isEmpty())
                sent[name] = int(spy->count());
            spy->clear();
        }
        return sent;
    }

private:
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies_;
};

// The order header and the payment screen each follow a detail of their own: a
// read or a switch announces what it moved, once, and nothing else.
TEST_F(StoreDetails, EachDetailAnnouncesItselfOnlyWhenItMoves)
{
    awaitTask(SecureStorage::saveBusinessName("Corner Shop"));
    awaitTask(SecureStorage::saveTaxId("29ABCDE1234F1Z5"));
    awaitTask(SecureStorage::setIsKOTEnable(true));
    awaitTask(SecureStorage::saveUserName("Asha"));
    TillDetails till;
    // Attached while the details are still at their starting values, so the first read counts as a
    // change.
    AnnouncedProperties announced(till);
    using Sent = std::map<std::string, int>;
    struct Step
    {
        const char *name;
        std::function<void()> act;
        Sent sent;
    };
    // The steps run in order on one till, and each repeat relies on the step before it. The first
    // read leaves out the phone and address, which were not saved and do not move. Turning
    // restaurant billing off announces just the two switches that were on by then: one from the
    // store, one from the step above.
    const std::vector<Step> steps = {
        {"the store read", [&] { awaitTask(till.loadStore()); },
         {{"businessName", 1}, {"storeTaxId", 1}, {"isKOTEnable", 1}}},
        {"the same store read again", [&] { awaitTask(till.loadStore()); }, {}},
        {"the member and terminal read", [&] { awaitTask(till.fetchUserAndTerminalInfo(QStringLiteral("user-1"))); },
         {{"userId", 1}, {"userName", 1}, {"terminalName", 1}}},
        {"the same member again", [&] { awaitTask(till.fetchUserAndTerminalInfo(QStringLiteral("user-1"))); }, {}},
        {"a switch turned on", [&] { till.setTableTransferEnable(true); }, {{"isTableTransferEnable", 1}}},
        {"the same switch on again", [&] { till.setTableTransferEnable(true); }, {}},
        {"restaurant billing off", [&] { till.switchRestaurantOff(); },
         {{"isKOTEnable", 1}, {"isTableTransferEnable", 1}}},
        {"and off again", [&] { till.switchRestaurantOff(); }, {}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // Compares the whole map, so a missing signal, a second one or one from another property
        // each fail the step.
        EXPECT_EQ(announced.take(), step.sent);
    }
}

} // namespace
