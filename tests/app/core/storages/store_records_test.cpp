// The device keeps one store's records at a time: entering another store drops
// them (and says so), the same store keeps them, and the device's own records,
// the held orders and records that name their store stay whatever store comes.
#include "core/storages/secure_storage.h"
#include "core/storages/store_records.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

#include <QSignalSpy>

using namespace orvek;
using orvek::test::awaitTask;

namespace {

class StoreRecordsOnTheDevice : public orvek::test::SecureStoreFixture
{
protected:
    void put(const char *key, const char *value)
    {
        awaitTask(fileStore->write(QString::fromLatin1(key), QString::fromUtf8(value)));
    }
    QMap<QString, QString> stored() { return awaitTask(fileStore->readAll()); }
};

TEST_F(StoreRecordsOnTheDevice, AreDroppedWhenAnotherStoreIsEntered)
{
    // The store's records, then what stays whatever store comes.
    const std::map<const char *, const char *> storeRecords = {
        {"business_name", "Corner Shop"},          {"business_address", "1 Corner Street"},
        {"tax_id", "29CORNER"},                    {"merchant_name", "Corner Payee"},
        {"upi_id", "corner@upi"},                  {"permissions", "[]"},
        {"lastOrderNumber", "ORD-0042"},           {"table_order_number_t-1", "T-0007"},
        {"screen_preview_Counter", "INV-000041"},
    };
    const std::map<const char *, const char *> kept = {
        {"full_printer", "{}"},          {"billing_mode_settings", "{}"},  {"is_kot_enable", "true"},
        {"closecash_decl_store-a", "{}"}, {"held_order_standard", "{}"},    {"scale_device_id", "scale-1"},
        {"user_mobile", "+919876543210"}, {"device_token", "token"},        {"terminal_id", "terminal-1"},
    };
    struct Case
    {
        const char *name;
        const char *owner;        // the stored records' store, or nullptr for a device from before
        const char *sessionStore; // "storeId", or nullptr when signed out
        const char *entered;
        bool dropped;
    };
    const Case cases[] = {
        {"another store entered", "store-a", "store-a", "store-b", true},
        {"another store entered after a sign-out", "store-a", nullptr, "store-b", true},
        {"the same store entered again", "store-a", "store-a", "store-a", false},
        {"the same store after a sign-out", "store-a", nullptr, "store-a", false},
        {"a device from before, the session's store entered", nullptr, "store-a", "store-a", false},
        {"a device from before, another store entered", nullptr, "store-a", "store-b", true},
        {"a device from before, signed out: nobody knows whose", nullptr, nullptr, "store-a", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        awaitTask(fileStore->removeAll());
        for (const auto &[key, value] : storeRecords)
            put(key, value);
        for (const auto &[key, value] : kept)
            put(key, value);
        if (c.owner)
            put("records_store_id", c.owner);
        if (c.sessionStore)
            put("storeId", c.sessionStore);
        QSignalSpy changed(&StoreRecords::instance(), &StoreRecords::storeChanged);

        awaitTask(StoreRecords::enter(QString::fromLatin1(c.entered)));

        const QMap<QString, QString> now = stored();
        for (const auto &[key, value] : storeRecords)
            EXPECT_EQ(now.value(QString::fromLatin1(key)), c.dropped ? QString() : QString::fromUtf8(value)) << key;
        for (const auto &[key, value] : kept)
            EXPECT_EQ(now.value(QString::fromLatin1(key)), QString::fromUtf8(value)) << key;
        EXPECT_EQ(now.value("records_store_id"), QString::fromLatin1(c.entered));
        EXPECT_EQ(changed.size(), c.dropped ? 1 : 0);
    }
}

} // namespace
