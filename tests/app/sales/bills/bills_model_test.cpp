// The stored bill records read the rows the backend writes, strictly.
#include "sales/models/bills_model.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

Json parse(const char *text) { return Json::parse(text); }

TEST(StoredBillRecords, RealsIntegersAndDatesAreReadStrictly)
{
    // The parser types 100 as an integer and 1e2 as a real. grand_total takes only a real, so the
    // first is refused although both mean the same amount.
    EXPECT_THROW(BillsModel::fromJson(parse(R"({"grand_total": 100})")), ModelFormatError);
    EXPECT_EQ(BillsModel::fromJson(parse(R"({"grand_total": 1e2})")).grandTotal, Money::fromCents(10000));
    // The quantity stays a JSON value, so a whole count and a weight keep their own number types.
    EXPECT_TRUE(BillListModel::fromJson(parse(R"({"quantity": 2})")).quantity->is_number_integer());
    EXPECT_EQ(BillListModel::fromJson(parse(R"({"quantity": 0.75})")).quantity, Json(0.75));
    // Payment amounts and the cost at sale, unlike grand_total, do accept an integer: 50 is read
    // as 50.00.
    EXPECT_EQ(PaymentModel::fromJson(parse(R"({"amount": 50})")).amount, Money::fromCents(5000));
    EXPECT_EQ(BillListModel::fromJson(parse(R"({"cost_at_sale": 12})")).costAtSale, Money::fromCents(1200));
    // Null metadata means no metadata, while an empty object gives metadata whose fields are
    // unset.
    EXPECT_FALSE(BillsModel::fromJson(parse(R"({"metadata": null})")).metadata);
    EXPECT_FALSE(BillsModel::fromJson(parse(R"({"metadata": {}})")).metadata->orderNumber);

    const auto utc = BillsModel::fromJson(parse(R"({"created_at": "2026-03-05T10:15:00+00:00"})")).createdAt;
    EXPECT_EQ(*utc, QDateTime(QDate(2026, 3, 5), QTime(10, 15), Qt::UTC));
    // A time without an offset is taken as local time with its clock reading kept, where the one
    // above with +00:00 is a UTC instant.
    const auto local = BillsModel::fromJson(parse(R"({"created_at": "2026-03-05 10:15:00"})")).createdAt;
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local->time(), QTime(10, 15));
    EXPECT_THROW(BillsModel::fromJson(parse(R"({"created_at": "05/03/2026"})")), ModelFormatError);

    // Strictness works the other way too: an integer field refuses 48.0.
    EXPECT_THROW(RenderBillByIdModel::fromJson(parse(R"({"width_chars": 48.0})")), ModelFormatError);
    EXPECT_FALSE(RenderBillByIdModel::fromJson(parse(R"({"ok": true})")).base64);
    EXPECT_TRUE(BillsModel::fromJson(parse(R"({"transaction_type": "REFUND"})")).isRefund());
}

// Stored amounts read as the decimals they are written as, half-up at the cent,
// as the till rounded them: 2.675 (a double just under it) is 2.68, not 2.67.
TEST(StoredBillRecords, AmountsReadToTheCentHalfUp)
{
    // One amount field per case. The reader is a plain function pointer, so the lambdas in the
    // table must not capture anything.
    struct Case
    {
        const char *row;
        std::optional<Money> (*read)(const Json &);
        std::int64_t cents;
    };
    // The fields are spread over bills, bill lines, payments and their metadata, because each has
    // to round alike. Negative halves go away from zero: −0.185 is −19 cents, not −18.
    const Case cases[] = {
        {R"({"grand_total": 1.005})", [](const Json &j) { return BillsModel::fromJson(j).grandTotal; }, 101},
        {R"({"total_tax": 2.675})", [](const Json &j) { return BillsModel::fromJson(j).totalTax; }, 268},
        {R"({"total_discount": -0.185})", [](const Json &j) { return BillsModel::fromJson(j).totalDiscount; }, -19},
        {R"({"unit_price": 0.185})", [](const Json &j) { return BillListModel::fromJson(j).unitPrice; }, 19},
        {R"({"metadata": {"price": 1.005}})",
         [](const Json &j) { return BillListModel::fromJson(j).metadata->price; }, 101},
        {R"({"amount": 8.315})", [](const Json &j) { return PaymentModel::fromJson(j).amount; }, 832},
        {R"({"metadata": {"tendered": 20.005}})",
         [](const Json &j) { return PaymentModel::fromJson(j).metadata->tendered; }, 2001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.read(parse(c.row)), Money::fromCents(c.cents));
    }
    EXPECT_EQ(BillsModel::fromJson(parse(R"({"grand_total": 1.005})")).toJson()["grand_total"], 1.01)
        << "written back as the cents it holds, still a number";
}

TEST(StoredBillRecords, OneUnreadableRowFailsTheList)
{
    EXPECT_EQ(billsModelFromJson(R"([{"grand_total": 1.0}, {"grand_total": 2.0}])").size(), 2);
    // The integer 2 in the second row is enough to refuse the list; the good first row is not
    // returned by itself.
    EXPECT_THROW(billsModelFromJson(R"([{"grand_total": 1.0}, {"grand_total": 2}])"), ModelFormatError);
    EXPECT_THROW(paymentModelFromJson(R"([{"amount": 1.0}, 3])"), ModelFormatError);
}

TEST(StoredBillRecords, WritersEmitEveryKeyInOrder)
{
    // Only two fields are set. The rest must still be written, as null and in a fixed order,
    // inside the metadata as well.
    const Json written = BillListModel::fromJson(parse(R"({"product_name": "Tea", "metadata": {"unit": "kg"}})")).toJson();
    EXPECT_EQ(written.dump(),
              R"({"id":null,"bill_id":null,"product_id":null,"quantity":null,"unit_price":null,"discount":null,)"
              R"("tax":null,"total":null,"store_id":null,"metadata":{"unit":"kg","price":null,"tax_id":null,)"
              R"("is_scaled":null,"note":null,"price_list_id":null,"portion_type_id":null,"line_id":null},)"
              R"("created_at":null,"product_name":"Tea","cost_at_sale":null})");
}

} // namespace
