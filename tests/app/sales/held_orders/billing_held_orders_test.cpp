// The sales screen's held orders end to end: the order saves itself as it is
// rung up, can be held (free for any terminal at once) and brought back, and is
// kept on the device while it is on the screen; a member who may not sell keeps
// nothing.
#include "held_orders_fixture.h"

#include "core/messenger.h"
#include "core/session/missing_right.h"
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

    // By default the store's owner at the counter: every right.
    std::unique_ptr<BillingController> makeController(std::function<bool(const QString &)> allows = {})
    {
        BillingController::Options options;
        options.allows = allows ? std::move(allows) : [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        return std::make_unique<BillingController>(std::move(options));
    }

    void settle()
    {
        auto &saver = billing->held()->saver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 20000));
    }

    // Whether this terminal's session holds the row: "held", "free" or "gone".
    std::string claimOf(const QString &id)
    {
        const auto rows = backend.sql("SELECT claimed_by_session FROM held_bills WHERE id = ?", {id.toStdString()});
        return rows.empty() ? "gone" : rows.front()["claimed_by_session"].is_null() ? "free" : "held";
    }

    std::unique_ptr<BillingController> billing;
};

TEST_F(BillingHeldOrders, HoldGivesTheOrderBackAndARestoredOrderKeepsItsRow)
{
    billing->loadOrderItems({tea(2)});
    settle();
    ASSERT_EQ(heldRows().size(), 1u) << "a change saves the order";
    const QString id = billing->context()->currentHeldOrderId();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(claimOf(id), "held") << "the order on the screen is this terminal's";

    awaitTask(billing->held()->holdOrder());
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_TRUE(billing->context()->currentHeldOrderId().isEmpty());
    ASSERT_EQ(heldRows().size(), 1u) << "holding keeps the same row";
    EXPECT_EQ(claimOf(id), "free") << "a held order is free for any terminal as soon as it is held";

    ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(id)));
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(billing->lines()->items()[0].currentQuantity(), Quantity::whole(2));
    EXPECT_EQ(billing->context()->currentHeldOrderId(), id);
    EXPECT_EQ(claimOf(id), "held");
    const auto copy = awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard")));
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)["id"], id.toStdString());
    EXPECT_EQ((*copy)["store_id"], member.storeId);

    // Killed here: the next run opens it again (the same session held it).
    billing.reset();
    billing = makeController();
    ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(id)));
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 1);

    // Its changes go to its row; held again, it leaves no copy on the device.
    billing->loadOrderItems({tea(3)});
    settle();
    ASSERT_EQ(heldRows().size(), 1u);
    EXPECT_EQ(billing->context()->currentHeldOrderId(), id);
    awaitTask(billing->held()->holdOrder());
    awaitTask(billing->held()->saver().waitForGiveBacks());
    EXPECT_EQ(claimOf(id), "free");
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value());
}

// What a member who may not sell puts in the cart is not kept: no row, no copy,
// no hold. An order they opened is given back as it was when they sign out.
TEST_F(BillingHeldOrders, AMemberWhoMayNotSellKeepsNothing)
{
    billing->loadOrderItems({tea(1)});
    settle();
    const QString cashiers = billing->context()->currentHeldOrderId();
    awaitTask(billing->held()->holdOrder());
    ASSERT_EQ(heldRows().size(), 1u);

    billing.reset();
    billing = makeController([](const QString &code) { return code == u"pos.hold_resume"; });
    billing->loadOrderItems({tea(4)});
    settle();
    EXPECT_EQ(heldRows().size(), 1u) << "their cart made no row";
    awaitTask(billing->held()->holdOrder());
    EXPECT_EQ(heldRows().size(), 1u);
    // The refusal names the right the member lacks.
    EXPECT_TRUE(Messenger::instance().history().join('|').contains(shownRightName(QStringLiteral("pos.sale"), {})))
        << Messenger::instance().history().join('|').toStdString();

    // They open the cashier's held order and add to it: nothing of theirs is written.
    ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(cashiers)));
    settle();
    billing->loadOrderItems({tea(9)});
    settle();
    EXPECT_EQ(claimOf(cashiers), "held");
    awaitTask(billing->held()->putAway()); // signing out
    EXPECT_EQ(claimOf(cashiers), "free");
    const auto rows = heldRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Json::parse(rows[0]["data"].get<std::string>())["items"][0]["quantity"], 1);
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
