// Order numbers per order context: kept on the device per context, fetched from
// the backend's numbering when none is kept.
#include "held_orders_fixture.h"

#include "restaurant/models/table_order_storage.h"
#include "sales/controllers/order_numbers.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// The context is read through callbacks, so a test moves to another mode or table by assigning
// restaurant or tableId, without building a new OrderNumbers.
class OrderNumbersTest : public HeldOrdersFixture
{
protected:
    // SetUp assigns into the existing services object, so the pointer taken here stays valid and
    // sees the member's client. The callbacks read members declared below, which are constructed
    // later, so they may be called only after construction.
    OrderNumbers numbers{&services, OrderNumbers::Context{
                                        .isRestaurant = [this] { return restaurant; },
                                        .modeName = [this] { return restaurant ? QStringLiteral("restaurant") : QStringLiteral("standard"); },
                                        .tableId = [this] { return tableId; }}};
    bool restaurant = false;
    QString tableId;
};

// Covers the three ways to a number: blank text in the store leads to a fetch, a kept number is
// reused, and passing true fetches even though one is kept. Each fetched number is also written to
// the store.
TEST_F(OrderNumbersTest, StandardModeKeepsOneNumberUntilForced)
{
    awaitTask(SecureStorage::setLastOrderNumber(QStringLiteral("  ")));
    awaitTask(numbers.getOrderNumber());
    EXPECT_EQ(numbers.orderNumber(), QStringLiteral("1")) << "blanks count as no number";
    EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), QStringLiteral("1"));

    awaitTask(numbers.getOrderNumber());
    EXPECT_EQ(numbers.orderNumber(), QStringLiteral("1")) << "the kept number, no new one";

    awaitTask(numbers.getOrderNumber(true));
    EXPECT_EQ(numbers.orderNumber(), QStringLiteral("2"));
    EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), QStringLiteral("2"));
}

// The backend counts independently of what the device kept: t1 holds 17, yet the forced fetch
// gives 1. The next fetch, for t2, gives 2, so both tables draw on one sequence while each keeps
// its own result.
TEST_F(OrderNumbersTest, EachTableKeepsItsOwnNumber)
{
    restaurant = true;
    tableId = QStringLiteral("t1");
    awaitTask(TableOrderStorage::setOrderNumber(QStringLiteral("t1"), QStringLiteral("17")));
    awaitTask(numbers.getOrderNumber());
    EXPECT_EQ(numbers.orderNumber(), QStringLiteral("17"));
    EXPECT_EQ(numbers.contextKey(), QStringLiteral("restaurant|t1"));

    awaitTask(numbers.getOrderNumber(true));
    EXPECT_EQ(numbers.orderNumber(), QStringLiteral("1"));
    EXPECT_EQ(awaitTask(TableOrderStorage::getOrderNumber(QStringLiteral("t1"))), QStringLiteral("1"));

    tableId = QStringLiteral("t2");
    awaitTask(numbers.getOrderNumber());
    EXPECT_EQ(numbers.orderNumber(), QStringLiteral("2"));
    // Clearing acts on the current table alone: t2 loses its number and t1 still has 1.
    awaitTask(numbers.clearOrderNumberForContext());
    EXPECT_FALSE(awaitTask(TableOrderStorage::getOrderNumber(QStringLiteral("t2"))).has_value());
    EXPECT_EQ(awaitTask(TableOrderStorage::getOrderNumber(QStringLiteral("t1"))), QStringLiteral("1"));
}

// " 12 " is stored as "12", and an empty number leaves that 12 in place, so persisting can't be
// used to clear. With no table set, the context key ends in a bare separator.
TEST_F(OrderNumbersTest, PersistTrimsAndIgnoresEmpty)
{
    awaitTask(numbers.persistOrderNumberForContext(QStringLiteral(" 12 ")));
    EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), QStringLiteral("12"));
    awaitTask(numbers.persistOrderNumberForContext(QString()));
    EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), QStringLiteral("12"));
    EXPECT_EQ(numbers.contextKey(), QStringLiteral("standard|"));
}

// Needs no backend, as the parsing is static. A numeric 42 becomes the text "42"; an empty list,
// an object without the key and a null value all give no number.
TEST(OrderNumberAnswer, ListOrObject)
{
    EXPECT_EQ(HeldOrdersServices::orderNumberFromAnswer(Json::parse(R"([{"number_text": 42}])")), QStringLiteral("42"));
    EXPECT_EQ(HeldOrdersServices::orderNumberFromAnswer(Json::parse(R"({"number_text": "A-7"})")), QStringLiteral("A-7"));
    EXPECT_FALSE(HeldOrdersServices::orderNumberFromAnswer(Json::array()).has_value());
    EXPECT_FALSE(HeldOrdersServices::orderNumberFromAnswer(Json::object()).has_value());
    EXPECT_FALSE(HeldOrdersServices::orderNumberFromAnswer(Json::parse(R"([{"number_text": null}])")).has_value());
}

} // namespace
