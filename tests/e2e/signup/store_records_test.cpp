// A terminal that served "Corner Shop" keeps that store's records (its profile
// copy with the UPI payee, its permission list, the order numbers of its sales
// and tables, the screen printer's last receipt, its held order's copy). Whatever
// store the terminal serves next, by a new store's sign-up or a sign-in to another
// store, works in a session of its own and sees none of them; the same store
// signing in again finds them as they were.
#include "e2e/signup/signup_e2e_fixture.h"

#include "core/registry.h"
#include "core/router.h"
#include "core/session/session.h"
#include "core/storages/secure_storage.h"
#include "restaurant/controllers/restaurant_data_controller.h"
#include "restaurant/models/table_order_storage.h"
#include "people/services/member_sign_out.h"
#include "platform/backend_client/backend_client.h"
#include "sales/controllers/held_order_context.h"
#include "support/await_task.h"
#include "support/signin_seed.h"

#include <QPointer>

namespace orvek::test {
namespace {

constexpr auto kOtherPhone = "+919811112222";
constexpr auto kOtherPin = "271828";

class StoreRecordsTest : public SignupE2ETest
{
protected:
    void SetUp() override
    {
        SignupE2ETest::SetUp();
        backend->sql("UPDATE stores SET location = '1 Corner Street', tax_id = '29CORNER1234F1Z5', metadata = ? "
                     "WHERE id = ?",
                     {R"({"merchant_name": "Corner Shop Payee", "upi_id": "cornershop@upi"})", member.storeId});
        backend->sql("INSERT INTO restaurant_floors (id, store_id, name) VALUES (?, ?, 'Terrace')",
                     {kFloorOfCornerShop, member.storeId});
        grantRole(member, {"pos.sale"});
        awaitTask(SecureStorage::saveMobile(kPhone));
        Router::instance().offAll("/login");
        typePin(kPin);
        ASSERT_EQ(Router::instance().paths(), QStringList{"/home"});
        // Home copies the store's profile onto the terminal, its tax id last.
        ASSERT_TRUE(waitUntil([&] { return storedValues().value("tax_id") == "29CORNER1234F1Z5"; }));
        floors = ControllerRegistry::instance().put(new RestaurantDataController(BackendClient::instance()), true);
        ASSERT_TRUE(waitUntil([&] { return floors->floors()->rowCount() == 1 && !floors->isFloorLoading(); }));
        floors->setSelectedFloorIdText(kFloorOfCornerShop);
        // What a day of Corner Shop's sales leaves on the terminal.
        awaitTask(SecureStorage::setLastOrderNumber("ORD-0042"));
        awaitTask(TableOrderStorage::setOrderNumber("table-of-corner-shop", "T-0007"));
        awaitTask(SecureStorage::saveScreenPreview("Counter", "INV-000041 Corner Shop"));
        cornerShopRecords = recordsNow();
        ASSERT_EQ(cornerShopRecords.size(), 9) << QStringList(cornerShopRecords.keys()).join(", ").toStdString();
        // The owner's rights read the same in any store (every right, allowed), so they
        // cannot tell whose records the terminal keeps.
        cornerShopRecords.remove(QStringLiteral("permissions"));
    }

    // The store records as the terminal keeps them now.
    QMap<QString, QString> recordsNow()
    {
        QMap<QString, QString> records;
        const QMap<QString, QString> stored = storedValues();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const bool perTable = it.key().startsWith(StorageKeys::tableOrderNumberPrefix)
                                  || it.key().startsWith(StorageKeys::screenPreviewPrefix);
            if (perTable || kRecordKeys.contains(it.key()))
                records.insert(it.key(), it.value());
        }
        return records;
    }

    // Which of Corner Shop's records the terminal still shows.
    QStringList cornerShopRecordsLeft()
    {
        QStringList left;
        const QMap<QString, QString> now = recordsNow();
        for (auto it = cornerShopRecords.cbegin(); it != cornerShopRecords.cend(); ++it)
            if (now.value(it.key()) == it.value())
                left << it.key();
        return left;
    }

    static constexpr auto kFloorOfCornerShop = "5f1c0000-0000-4000-8000-000000000001";
    const QStringList kRecordKeys = {"business_name", "business_address", "tax_id", "merchant_name", "upi_id",
                                     "permissions", "lastOrderNumber"};
    RestaurantDataController *floors = nullptr;
    QMap<QString, QString> cornerShopRecords;
};

TEST_F(StoreRecordsTest, ANewStoreSignedUpOnTheTerminalSeesNoneOfTheLastStoresRecords)
{
    awaitTask(signOutMember(LoginService(BackendClient::instance())));
    ASSERT_NE(signUpNewStore(), "");
    EXPECT_EQ(cornerShopRecordsLeft(), QStringList()) << "after the sign-up";
    EXPECT_EQ(floors->floors()->rowCount(), 0);
    EXPECT_EQ(floors->selectedFloorIdText(), QString());

    Router::instance().offAll("/login");
    typePin(kNewPin);
    ASSERT_EQ(Router::instance().paths(), QStringList{"/home"});
    EXPECT_EQ(cornerShopRecordsLeft(), QStringList()) << "after its first sign-in";
    EXPECT_NE(recordsNow().value("permissions"), QString()) << "the new store's own";
}

TEST_F(StoreRecordsTest, AnotherStoresMemberSigningInOnTheTerminalSeesNoneOfThem)
{
    // Corner Shop's session, and an order of it held on the terminal.
    QPointer<Session> cornerShop = Session::of(BackendClient::instance());
    ASSERT_TRUE(cornerShop);
    EXPECT_EQ(cornerShop->storeId().toStdString(), member.storeId);
    HeldOrdersServices held(&BackendClient::instance());
    const Json order{{"id", "00000000-0000-4000-8000-0000000000c2"}, {"data", {{"order_number", "7"}}}};
    awaitTask(keepDeviceCopy(held, HeldOrdersModel::fromJson(order), QStringLiteral("standard")));
    ASSERT_TRUE(awaitTask(deviceCopyOfStore(held, QStringLiteral("standard"))).has_value());

    auto other = backend->createStoreWithMember("Other Shop", kOtherPhone);
    setMemberPin(*backend, other, kOtherPin);
    // The other store's number, as the sign-in screen's phone change leaves it.
    awaitTask(SecureStorage::saveMobile(kOtherPhone));
    awaitTask(signOutMember(LoginService(BackendClient::instance())));
    typePin(kOtherPin);
    ASSERT_EQ(Router::instance().paths(), QStringList{"/home"});
    EXPECT_EQ(storedValues().value("storeId").toStdString(), other.storeId);
    EXPECT_EQ(cornerShopRecordsLeft(), QStringList());
    EXPECT_EQ(floors->floors()->rowCount(), 0);

    // A session of its own: Corner Shop's is gone, and its held order does not surface.
    const Session *otherShop = Session::of(BackendClient::instance());
    ASSERT_NE(otherShop, nullptr);
    EXPECT_EQ(otherShop->storeId().toStdString(), other.storeId);
    EXPECT_TRUE(waitUntil([&] { return cornerShop.isNull(); }));
    EXPECT_FALSE(awaitTask(deviceCopyOfStore(held, QStringLiteral("standard"))).has_value());
}

TEST_F(StoreRecordsTest, TheSameStoreSigningInAgainFindsThemAsTheyWere)
{
    awaitTask(signOutMember(LoginService(BackendClient::instance())));
    // Every sign-in forgets the screen printers' receipts; the rest waits for the store.
    cornerShopRecords.remove(QStringLiteral("screen_preview_Counter"));
    typePin(kPin);
    ASSERT_EQ(Router::instance().paths(), QStringList{"/home"});
    // Home copies the profile afresh, the same.
    ASSERT_TRUE(waitUntil([&] { return storedValues().value("business_name") == "Corner Shop"; }));
    EXPECT_EQ(cornerShopRecordsLeft().size(), cornerShopRecords.size()) << cornerShopRecordsLeft().join(", ").toStdString();
    EXPECT_EQ(floors->floors()->rowCount(), 1);
    EXPECT_EQ(floors->selectedFloorIdText(), kFloorOfCornerShop);
}

} // namespace
} // namespace orvek::test
