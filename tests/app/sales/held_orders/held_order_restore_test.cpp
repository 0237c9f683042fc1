// Finding, listing and moving held orders between the backend and the device,
// including an application killed with an open order and started again.
#include "held_orders_fixture.h"

#include "sales/controllers/held_order_context.h"
#include "sales/controllers/held_order_saver.h"
#include "sales/screens/billing/controllers/held_order_list.h"
#include "platform/keystore/store_handle.h"

using namespace orvek;
using namespace orvek::test;
using namespace std::chrono_literals;

namespace {

const HeldOrderContext standard{QStringLiteral("standard"), false, {}};

class HeldOrderRestoreTest : public HeldOrdersFixture
{
protected:
    // A sign-in to that store on this terminal: a new session on the client.
    void signInto(const std::string &storeId)
    {
        Session::open(*client, SessionDetails{QString::fromStdString(storeId), {}, {}, {}, true, {}});
    }

    QString create(Json data, QString mode)
    {
        return awaitTask(services.createHeldOrder(std::move(data), std::move(mode))).value_or(QString());
    }
};

TEST_F(HeldOrderRestoreTest, ServicesWriteUpdateListAndRelease)
{
    const QString a = create({{"order_number", "A-1"}, {"items", Json::array()}}, QStringLiteral("standard"));
    const QString b = create({{"order_number", "B-2"}, {"table_id", "t1"}}, QStringLiteral("restaurant"));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());

    EXPECT_EQ(awaitTask(services.updateHeldOrder({{"order_number", "A-1b"}}, a, QStringLiteral(" Standard "))), true);
    EXPECT_EQ(awaitTask(services.updateHeldOrder({{"order_number", "x"}}, QStringLiteral("00000000-0000-4000-8000-000000000000"),
                                                 QStringLiteral("standard"))),
              false);

    const auto page = awaitTask(services.listHeldOrders(QStringLiteral("standard"), {}));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 1);
    EXPECT_EQ(page->at(0).data->orderNumber, QStringLiteral("A-1b"));

    const auto table = awaitTask(services.listHeldOrders(QStringLiteral("restaurant"), QStringLiteral("t1")));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 1);
    EXPECT_EQ(awaitTask(services.listHeldOrders(QStringLiteral("restaurant"), QStringLiteral("t2")))->size(), 0);
    EXPECT_EQ(awaitTask(services.listHeldOrders(QStringLiteral("standard"), {}, 0, QStringLiteral(" 1b ")))->size(), 1);
    EXPECT_EQ(awaitTask(services.listHeldOrders(QStringLiteral("standard"), {}, 0, QStringLiteral("zz")))->size(), 0);
    EXPECT_EQ(awaitTask(services.listHeldOrders(QStringLiteral("standard"), {}, 20))->size(), 0);

    EXPECT_TRUE(awaitTask(services.releaseHeldOrder(a)));
    EXPECT_TRUE(awaitTask(services.releaseHeldOrder(a))) << "already gone counts as released";
    EXPECT_FALSE(awaitTask(services.releaseHeldOrder(QStringLiteral("  "))));
    EXPECT_FALSE(awaitTask(services.fetchHeldOrderById(a)).has_value());
    EXPECT_TRUE(reports.empty());
}

TEST_F(HeldOrderRestoreTest, PagesHoldTwentyNewestFirst)
{
    for (int i = 0; i < 25; ++i) {
        const QString id = create({{"order_number", std::to_string(i)}}, QStringLiteral("standard"));
        backend.sql("UPDATE held_bills SET created_at = ? WHERE id = ?",
                    {QStringLiteral("2026-01-01T10:%1:00.000+00:00").arg(i, 2, 10, QLatin1Char('0')).toStdString(),
                     id.toStdString()});
    }
    const auto first = awaitTask(services.listHeldOrders(QStringLiteral("standard"), {}));
    const auto second = awaitTask(services.listHeldOrders(QStringLiteral("standard"), {}, 20));
    ASSERT_EQ(first->size(), 20);
    ASSERT_EQ(second->size(), 5);
    EXPECT_EQ(first->front().data->orderNumber, QStringLiteral("24"));
    EXPECT_EQ(second->back().data->orderNumber, QStringLiteral("0"));
}

TEST_F(HeldOrderRestoreTest, RestaurantTablesSeeOnlyTheirOrders)
{
    const QString t1 = create({{"order_number", "1"}, {"table_id", "t1"}}, QStringLiteral("restaurant"));
    const QString none = create({{"order_number", "2"}}, QStringLiteral("restaurant"));
    const HeldOrderContext atT2{QStringLiteral("restaurant"), true, QStringLiteral("t2")};
    EXPECT_FALSE(awaitTask(findRestorableHeldOrder(services, t1, atT2)).has_value());
    EXPECT_TRUE(awaitTask(findRestorableHeldOrder(services, none, atT2)).has_value());
    EXPECT_FALSE(awaitTask(findRestorableHeldOrder(services, t1, standard)).has_value()) << "another mode";
    const HeldOrderContext allTables{QStringLiteral("restaurant"), true, {}};
    EXPECT_EQ(awaitTask(listHeldOrdersForContext(services, allTables))->size(), 2);
}

TEST_F(HeldOrderRestoreTest, KilledWithAnOpenOrderComesBackFromTheBackendAndTheDevice)
{
    // A standard order restored onto the screen is copied to the device; its row stays.
    const QString id = create({{"order_number", "7"}, {"items", Json::array({{{"product_id", "p"}, {"quantity", 3}}})}},
                              QStringLiteral("standard"));
    const auto found = awaitTask(findRestorableHeldOrder(services, id, standard));
    ASSERT_TRUE(found);
    awaitTask(keepRestoredOrderOnDevice(services, id, found->data->toJson(), standard));
    EXPECT_EQ(heldRows().size(), 1u) << "a held order never lives on a device alone";
    const auto copy = awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard")));
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)["store_id"], member.storeId);

    // The application dies here. The next run opens the same store folder.
    installSecureStore(nullptr);
    installSecureStore(std::make_shared<FailingKeyStore>(reopen()));

    const auto back = awaitTask(findRestorableHeldOrder(services, id, standard));
    ASSERT_TRUE(back) << "the open order must survive a restart";
    EXPECT_EQ(back->data->orderNumber, QStringLiteral("7"));
    ASSERT_EQ(back->data->items.size(), 1);
    EXPECT_TRUE(back->data->items[0].quantity->isWhole());
    const auto listed = awaitTask(listHeldOrdersForContext(services, standard));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1);
    EXPECT_EQ(listed->front().id, id);

    // A copy whose row an earlier version released still opens, and its next save
    // makes a row again; the device copy goes.
    backend.sql("DELETE FROM held_bills");
    const auto fromDevice = awaitTask(findRestorableHeldOrder(services, id, standard));
    ASSERT_TRUE(fromDevice);
    EXPECT_EQ(awaitTask(listHeldOrdersForContext(services, standard))->size(), 1);
    HeldOrderSaver saver(&services, {.savesAllowed = [] { return true; },
                                     .payload = [&] { return fromDevice->data->toJson(); },
                                     .modeName = [] { return QStringLiteral("standard"); },
                                     .keepsDeviceCopy = [] { return true; }});
    awaitTask(saver.saveCurrentOrderToHeld());
    EXPECT_EQ(heldRows().size(), 1u);
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value());
}

// The device's copy of a held order belongs to the store that kept it: a sign-in
// to another store on this terminal (or a new store signed up on it) never sees
// it, while another sign-in to the same store (another phone of the store) does.
TEST_F(HeldOrderRestoreTest, TheDeviceCopySurfacesOnlyForItsStore)
{
    const std::string otherStore = backend.createStoreWithMember("Other Shop").storeId;
    const QString id = QStringLiteral("00000000-0000-4000-8000-0000000000c1"); // its row is gone
    const Json data{{"order_number", "7"}, {"items", Json::array({{{"product_id", "p"}, {"quantity", 1}}})}};
    const struct
    {
        const char *name;
        std::optional<std::string> copyOf; // the store the copy names; none: it names none
        std::string signedInto;
        bool surfaces;
    } cases[] = {
        {"the same store, signed in again", member.storeId, member.storeId, true},
        {"another store signed in on this terminal", member.storeId, otherStore, false},
        {"a copy that names no store", std::nullopt, member.storeId, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Json copy{{"id", id.toStdString()}, {"mode", "standard"}, {"data", data}, {"status", "active"}};
        if (c.copyOf)
            copy["store_id"] = *c.copyOf;
        awaitTask(SecureStorage::saveHeldOrder(copy, QStringLiteral("standard")));
        signInto(c.signedInto);
        EXPECT_EQ(awaitTask(findRestorableHeldOrder(services, id, standard)).has_value(), c.surfaces);
        const auto listed = awaitTask(deviceCopyOfStore(services, QStringLiteral("standard")));
        EXPECT_EQ(listed.has_value(), c.surfaces);
    }
    signInto(member.storeId);
    // A copy kept now names the store signed in.
    awaitTask(keepDeviceCopy(services, HeldOrdersModel::fromJson(Json{{"id", id.toStdString()}, {"data", data}}),
                             QStringLiteral("standard")));
    EXPECT_EQ((*awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))))["store_id"], member.storeId);
}

// The sheet follows the newest read: a read of the table left a moment ago that
// answers after the read of the table entered answers its own caller, but neither
// the sheet nor the order the screen opens at the new table comes from it.
TEST_F(HeldOrderRestoreTest, AReadThatAnswersAfterANewerOneLeavesTheListToTheNewer)
{
    ASSERT_FALSE(create({{"order_number", "T1-1"}, {"table_id", "t1"}}, QStringLiteral("restaurant")).isEmpty());
    const HeldOrderContext tableLeft{QStringLiteral("restaurant"), true, QStringLiteral("t1")};
    const HeldOrderContext tableEntered{QStringLiteral("restaurant"), true, QStringLiteral("t2")};
    HeldOrderList list(services);

    // The first read's answer is ready and held back while the second is asked.
    const int heldBefore = backend.heldAnswers();
    backend.setResponseDelay(1500ms, QStringLiteral("/rest/v1/held_bills"));
    auto older = list.load(tableLeft);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.heldAnswers() > heldBefore; }, 20000));
    backend.setResponseDelay(0ms, QStringLiteral("/rest/v1/held_bills"));
    const auto newer = awaitTask(list.load(tableEntered));
    const auto olderPage = awaitTask(std::move(older));

    ASSERT_TRUE(newer && olderPage);
    EXPECT_TRUE(newer->orders.isEmpty());
    ASSERT_EQ(olderPage->orders.size(), 1) << "each read answers what it read";
    EXPECT_TRUE(list.orders().isEmpty()) << "the table left shows its order on the table entered";
    EXPECT_FALSE(list.isLoading());
}

} // namespace
