// The sales screen's held orders end to end: the order saves itself as it is
// rung up, can be held and brought back, and lives on the device in between.
#include "held_orders_fixture.h"

#include "core/messenger.h"
#include "sales/screens/billing/controllers/billing_controller.h"

using namespace orvek;
using namespace orvek::test;

namespace billing_held_orders_test {

ProductModel tea(int quantity)
{
    return ProductModel::fromJson(Json{{"id", "tea"}, {"name", "Tea"}, {"price", 30},
                                       {"quantity", quantity}, {"line_id", "line-1"}});
}

class BillingHeldOrders : public HeldOrdersFixture
{
protected:
    void SetUp() override
    {
        HeldOrdersFixture::SetUp();
        Messenger::instance().clearHistory();
        billing = makeController();
    }
    void TearDown() override
    {
        billing.reset();
        HeldOrdersFixture::TearDown();
    }

    std::unique_ptr<BillingController> makeController()
    {
        BillingController::Options options;
        // The store's owner at the counter: every right.
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        return std::make_unique<BillingController>(std::move(options));
    }

    void settle()
    {
        auto &saver = billing->held()->saver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 20000));
    }

    std::unique_ptr<BillingController> billing;
};

TEST_F(BillingHeldOrders, HoldThenRestoreMovesTheOrderToTheDevice)
{
    billing->loadOrderItems({tea(2)});
    settle();
    ASSERT_EQ(heldRows().size(), 1u) << "a change saves the order";
    const QString id = billing->context()->currentHeldOrderId();
    ASSERT_FALSE(id.isEmpty());

    awaitTask(billing->held()->holdOrder());
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_TRUE(billing->context()->currentHeldOrderId().isEmpty());
    ASSERT_EQ(heldRows().size(), 1u) << "holding keeps the same row";

    ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(id)));
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(billing->lines()->items()[0].currentQuantity(), Quantity::whole(2));
    EXPECT_TRUE(billing->context()->currentHeldOrderId().isEmpty());
    EXPECT_TRUE(heldRows().empty()) << "a standard restore takes the order off the backend";
    const auto copy = awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard")));
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)["id"], id.toStdString());

    // Killed here: the next run finds the order on the device.
    billing.reset();
    billing = makeController();
    ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(id)));
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 1);

    // Its next change makes a row again and the device copy goes.
    billing->loadOrderItems({tea(3)});
    settle();
    EXPECT_EQ(heldRows().size(), 1u);
    EXPECT_FALSE(billing->context()->currentHeldOrderId().isEmpty());
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value());
}

TEST_F(BillingHeldOrders, PaidOrderLeavesNothingToRestore)
{
    billing->loadOrderItems({tea(1)});
    settle();
    const QString id = billing->context()->currentHeldOrderId();
    awaitTask(billing->held()->releaseHeldOrder(id)); // the checkout releases the row
    awaitTask(billing->held()->forgetHeldOrder());
    EXPECT_TRUE(billing->context()->currentHeldOrderId().isEmpty());
    EXPECT_FALSE(awaitTask(billing->held()->restoreHeldOrder(id)));
}

TEST_F(BillingHeldOrders, AFailedRestoreFromTheListKeepsTheRow)
{
    const auto created = awaitTask(services.createHeldOrder(Json{{"order_number", "9"}, {"items", Json::array()}},
                                                            QStringLiteral("restaurant")));
    ASSERT_TRUE(created);
    const auto row = awaitTask(services.fetchHeldOrderById(*created));
    ASSERT_TRUE(row);
    EXPECT_FALSE(awaitTask(billing->held()->pickHeldOrder(*row)))
        << "a restaurant order does not restore into standard billing";
    EXPECT_EQ(heldRows().size(), 1u) << "the held order must not be lost";
}

} // namespace billing_held_orders_test
