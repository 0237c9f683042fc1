// Reading and writing held orders: what the rows and device copies hold must come
// back as it was written (integer vs real, unset vs false), and bad content fails.
#include "sales/models/held_orders_model.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The base item has integer 100 and integer 2. Keys in extra overwrite the base ones, so
// {"quantity", 2.5} replaces the 2, while an empty argument leaves just the four base fields.
Json itemWith(Json extra)
{
    Json item{{"product_id", "p1"}, {"product_name", "Tea"}, {"unit_price", 100}, {"quantity", 2}};
    for (auto &[k, v] : extra.items())
        item[k] = v;
    return item;
}

// The first item leaves its optional fields out and the second sets them, so one record shows both
// how unset values and how given ones come back.
TEST(HeldOrdersModel, RoundTripKeepsKindsAndUnsetValues)
{
    const Json row{{"id", "h1"},
                   {"data",
                    {{"items", Json::array({itemWith({}), itemWith({{"quantity", 2.5}, {"send_to_kitchen", false}})})},
                     {"note", "no onions"},
                     {"order_number", "17"},
                     {"user_id", "u"}, {"user_name", "Asha"}, {"terminal_name", "T1"}, {"kot_sent_at", "x"}}},
                   {"status", "active"}};
    const auto model = HeldOrdersModel::fromJson(row);
    ASSERT_TRUE(model.data);
    const Json data = model.data->toJson();
    EXPECT_EQ(data["note"], "no onions");
    // user_name and kot_sent_at stand in the row but are not written back, so the output can't be
    // compared with the input as a whole.
    EXPECT_FALSE(data.contains("user_name"));
    EXPECT_FALSE(data.contains("kot_sent_at"));
    const auto &items = data["items"];
    // nlohmann compares 2 and 2.0 as equal, so the kind of the number needs its own check; a plain
    // EXPECT_EQ would pass even if the integer had become real.
    EXPECT_TRUE(items[0]["quantity"].is_number_integer());
    EXPECT_EQ(items[1]["quantity"], 2.5);
    EXPECT_TRUE(items[0]["unit_price"].is_number_float()) << "100 reads as 100.0";
    // data is const, so operator[] can't insert a missing key: the key itself must be written,
    // with null as its value. The second item's false shows that null and false stay apart.
    EXPECT_TRUE(items[0]["send_to_kitchen"].is_null()) << "unset stays unset";
    EXPECT_EQ(items[1]["send_to_kitchen"], false);
    EXPECT_TRUE(items[0]["printer_no"].is_null());
    // The first pass may change the row, as dropped keys and 100 to 100.0 do. From then on reading
    // and writing must be stable, which this checks over the whole record.
    EXPECT_EQ(HeldOrdersModel::fromJson(model.toJson()).toJson(), model.toJson());
}

// A missing data key leaves data unset, but data without items still gives a record, with an empty
// list just like an explicit empty array.
TEST(HeldOrdersModel, MissingDataAndMissingItems)
{
    EXPECT_FALSE(HeldOrdersModel::fromJson(Json{{"id", "h"}}).data);
    EXPECT_TRUE(HeldOrdersModel::fromJson(Json{{"data", {{"items", Json::array()}}}}).data->items.isEmpty());
    EXPECT_TRUE(HeldOrdersModel::fromJson(Json{{"data", Json::object()}}).data->items.isEmpty());
}

TEST(HeldOrdersModel, WrongKindsFailTheRecordAndTheList)
{
    // Each row breaks one thing: items as an object, a list entry that is no object, a printer
    // list mixing 1 with "2", or 1 where a bool belongs. Number text such as "100" is not
    // converted either.
    const Json bad[] = {
        {{"id", 5}},
        {{"data", "text"}},
        {{"created_at", "yesterday"}},
        {{"data", {{"items", {{"a", 1}}}}}},
        {{"data", {{"items", Json::array({1})}}}},
        {{"data", {{"items", Json::array({itemWith({{"printer_no", {1, "2"}}})})}}}},
        {{"data", {{"items", Json::array({itemWith({{"send_to_kitchen", "yes"}})})}}}},
        {{"data", {{"items", Json::array({itemWith({{"metadata", {{"is_scaled", 1}}}})})}}}},
        {{"data", {{"items", Json::array({itemWith({{"unit_price", "100"}})})}}}},
        {{"data", {{"bill_discount", 5}}}},
        {{"data", {{"bill_discount", {{"given_as", "percent"}, {"percent", "ten"}, {"amount", 2.5}}}}}},
    };
    for (const auto &row : bad) {
        SCOPED_TRACE(row.dump());
        EXPECT_THROW(HeldOrdersModel::fromJson(row), ModelFormatError);
        // The bad row follows a good one, so this proves that one bad record fails the whole list
        // instead of being skipped.
        EXPECT_THROW(heldOrdersModelFromJson(Json::array({Json{{"id", "ok"}}, row}).dump()), ModelFormatError);
    }
}

// The bill discount and how it was given survive the device's copy; a row
// without one, or with nothing off, has none.
TEST(HeldOrdersModel, BillDiscountKeepsHowItWasGiven)
{
    const Json percent{{"given_as", "percent"}, {"percent", 12.5}, {"amount", 3.15}};
    const Json amount{{"given_as", "amount"}, {"amount", 1.0}};
    for (const Json &given : {percent, amount}) {
        SCOPED_TRACE(given.dump());
        const auto data = Data::fromJson(Json{{"bill_discount", given}});
        ASSERT_TRUE(data.billDiscount);
        // Whole objects are compared, so a discount given as an amount must not gain a percent key
        // on the way out.
        EXPECT_EQ(data.toJson()["bill_discount"], given);
        EXPECT_EQ(Data::fromJson(data.toJson()).billDiscount, data.billDiscount);
    }
    // 12.5 percent is held as 12.5 x 10000 = 125000 ten-thousandths, and 3.15 as 315 cents, so
    // both are exact integers once read.
    EXPECT_EQ(Data::fromJson(Json{{"bill_discount", percent}}).billDiscount->percent, PercentRate::fromTenThousandths(125000));
    EXPECT_EQ(Data::fromJson(Json{{"bill_discount", percent}}).billDiscount->amount, Money::fromCents(315));
    EXPECT_FALSE(Data::fromJson(Json::object()).billDiscount);
    // An explicit null reads like a missing key, and an amount of 0 is dropped although its kind
    // is valid.
    EXPECT_FALSE(Data::fromJson(Json{{"bill_discount", nullptr}}).billDiscount);
    EXPECT_FALSE(Data::fromJson(Json{{"bill_discount", {{"given_as", "amount"}, {"amount", 0}}}}).billDiscount);
}

// The ids come in descending order, so a reader that sorted by id would fail here.
TEST(HeldOrdersModel, ListKeepsOrder)
{
    const auto list = heldOrdersModelFromJson(R"([{"id": "b"}, {"id": "a"}])");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, QStringLiteral("b"));
    EXPECT_EQ(list[1].id, QStringLiteral("a"));
}

} // namespace
