/*
 * Checks how one product row becomes a ProductModel and how the model is written back. Most tests
 * pass a JSON object literal through read and look at the resulting fields; WrongKindsFailTheList
 * hands whole arrays to the list parser instead. An absent key takes a default, while a present
 * key of the wrong kind ends in ModelFormatError, and the cases keep those two outcomes apart. The
 * later tests cover toJson, copyWith and direct construction, which bypasses the reader and so
 * gets none of its defaults.
 */
#include "catalogue/models/product_model.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The text is parsed before the model sees it, so literals must be valid JSON: the refusals tested
// here concern shape and kind, not syntax.
ProductModel read(const char *json)
{
    return ProductModel::fromJson(Json::parse(json));
}

TEST(ProductModelTest, MinimalRowTakesTheReaderDefaults)
{
    const auto p = read(R"({"id": "p1", "name": "Tea", "price": 10})");
    EXPECT_EQ(p.unit, ProductUnit::qty);
    // The unit defaults to qty, yet the quantity is a real 0.0. Starting at whole 1 takes a "unit"
    // key that says qty, as QuantityStartRule shows.
    EXPECT_FALSE(p.currentQuantity().isWhole());
    EXPECT_EQ(p.currentQuantity().toDouble(), 0.0);
    EXPECT_EQ(p.tax, Money::fromCents(0));
    EXPECT_EQ(p.weight, 0.0);
    EXPECT_EQ(p.isActive, true);
    EXPECT_EQ(p.sendToKitchen, true);
    EXPECT_EQ(p.kotSendStatus, "notSent");
    EXPECT_EQ(p.hasPortions, false);
    EXPECT_EQ(p.code, "");
    EXPECT_EQ(p.sku, "");
    EXPECT_EQ(p.imageUrl, "");
    EXPECT_EQ(p.brandProductId, "");
    EXPECT_FALSE(p.metadata.has_value());
    EXPECT_FALSE(p.printerNumbers.has_value());
    EXPECT_FALSE(p.isWeighed());
}

TEST(ProductModelTest, QuantityStartRule)
{
    struct Case
    {
        const char *json;
        bool whole;
        double value;
    };
    // A given number wins over the unit, so kg with 3 stays whole 3. A null quantity counts as
    // absent, so qty with null starts at whole 1, just like qty alone.
    for (const Case &c : {Case{R"({"unit": "qty"})", true, 1}, Case{R"({"unit": "kg"})", false, 0.0},
                          Case{R"({"quantity": 3})", true, 3}, Case{R"({"unit": "kg", "quantity": 3})", true, 3},
                          Case{R"({"quantity": 2.5})", false, 2.5}, Case{R"({"unit": "qty", "quantity": null})", true, 1}}) {
        const auto q = read(c.json).currentQuantity();
        EXPECT_EQ(q.isWhole(), c.whole) << c.json;
        EXPECT_EQ(q.toDouble(), c.value) << c.json;
    }
}

TEST(ProductModelTest, HasPortionsFromThePriceCount)
{
    EXPECT_FALSE(*read(R"({"product_prices": []})").hasPortions);
    EXPECT_FALSE(*read(R"({"product_prices": [{"count": 0}]})").hasPortions);
    EXPECT_TRUE(*read(R"({"product_prices": [{"count": 2}]})").hasPortions);
    // The kind is strict: an object in place of the array, a count of 2.0 and an entry without a
    // count are all refused, not read as 2 or 0.
    EXPECT_THROW(read(R"({"product_prices": {"count": 2}})"), ModelFormatError);
    EXPECT_THROW(read(R"({"product_prices": [{"count": 2.0}]})"), ModelFormatError);
    EXPECT_THROW(read(R"({"product_prices": [{}]})"), ModelFormatError);
}

TEST(ProductModelTest, MetadataObjectAndUnits)
{
    // An empty object is not the same as no metadata: the value is present and its unit falls back
    // to qty.
    const auto empty = read(R"({"metadata": {}})");
    ASSERT_TRUE(empty.metadata.has_value());
    EXPECT_EQ(empty.metadata->unit, ProductUnit::qty);
    EXPECT_FALSE(empty.metadata->note.has_value());
    const auto weighed = read(R"({"metadata": {"unit": "kg"}})");
    EXPECT_TRUE(weighed.isWeighed());
    // Units match by exact case, so "KG" is refused although "kg" is read.
    EXPECT_THROW(read(R"({"metadata": {"unit": "KG"}})"), ModelFormatError);
    EXPECT_THROW(read(R"({"unit": "pcs"})"), ModelFormatError);
    EXPECT_THROW(read(R"({"metadata": "kg"})"), ModelFormatError);
}

TEST(ProductModelTest, WrongKindsFailTheList)
{
    // The last text starts with a good row and still throws, so one bad row costs the caller the
    // whole list.
    for (const char *bad : {R"([{"price": "10"}])", R"([{"tax": true}])", R"([{"weight": "1"}])",
                            R"([{"quantity": "2"}])", R"([{"created_at": "not a date"}])",
                            R"([{"product_printer_numbers": [{"printer_no": "1"}]}])",
                            R"([{"product_printer_numbers": [{}]}])", R"([{"id": "ok"}, {"name": 3}])"})
        EXPECT_THROW(productModelFromJson(bad), ModelFormatError) << bad;
}

TEST(ProductModelTest, PrinterNumbersRoundTripInOrder)
{
    const auto p = read(R"({"product_printer_numbers": [{"printer_no": 2}, {"printer_no": 1}]})");
    EXPECT_EQ(*p.printerNumbers, (QList<qint64>{2, 1}));
    EXPECT_EQ(p.toJson()["product_printer_numbers"], Json::parse(R"([{"printer_no": 2}, {"printer_no": 1}])"));
}

TEST(ProductModelTest, WriterKeyOrderAndQuantityKind)
{
    const auto p = read(R"({"id": "p1", "quantity": 2, "price": 10})");
    const Json json = p.toJson();
    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    // Comparing the keys as a sequence catches a moved key as well as an added one. Fields this
    // row never set are written too, and has_portions appears where the input form would have
    // product_prices.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id", "store_id", "brand_product_id", "category_id", "tax_id", "name", "price", "sku",
                        "barcode", "image_url", "metadata", "created_at", "updated_at", "active", "send_to_kitchen",
                        "quantity", "unit", "weight", "tax", "kot_send_status", "has_portions", "portion_id",
                        "portion_name", "price_list_id", "line_id", "product_printer_numbers"}));
    // The quantity keeps its integer kind, while the price, read from the integer 10, is written
    // as a float.
    EXPECT_TRUE(json["quantity"].is_number_integer());
    EXPECT_TRUE(json["price"].is_number_float());
    EXPECT_EQ(ProductModel::fromJson(json).toJson(), json);
}

TEST(ProductModelTest, CopyWithKeepsAbsentAndOwnsItsQuantity)
{
    ProductModel source = read(R"({"id": "p1", "unit": "qty", "metadata": {"note": "hot"}, "kot_send_status": "sent"})");
    ProductModel copy = source.copyWith({});
    EXPECT_EQ(copy.toJson(), source.toJson());
    // The source has no quantity of its own and starts at whole 1 through its unit; it must still
    // do so after the copy is set to 5.
    copy.quantity = Quantity::whole(5);
    EXPECT_EQ(source.currentQuantity(), Quantity::whole(1));

    const auto taxed = source.copyWith({.tax = Money::fromCents(150)});
    EXPECT_EQ(taxed.tax, Money::fromCents(150));
    Json a = taxed.toJson(), b = source.toJson();
    a.erase("tax");
    b.erase("tax");
    EXPECT_EQ(a, b);
    // An empty option means "keep the old value", so copyWith cannot clear a field this way.
    EXPECT_EQ(source.copyWith({.kotSendStatus = std::nullopt}).kotSendStatus, "sent");
}

TEST(ProductModelTest, BuiltInCodeFollowsTheConstructorRule)
{
    // Without the reader the unit stays absent, and an absent unit starts the quantity at real
    // 0.0.
    const ProductModel plain{.name = QString("Tea"), .price = Money::fromCents(1000)};
    EXPECT_FALSE(plain.unit.has_value());
    EXPECT_EQ(plain.currentQuantity(), Quantity::real(0.0));
    const ProductModel counted{.name = QString("Tea"), .unit = ProductUnit::qty};
    EXPECT_EQ(counted.currentQuantity(), Quantity::whole(1));
}

TEST(QuantityTest, WholeStaysWholeUntilARealJoins)
{
    EXPECT_EQ(Quantity::whole(1) + Quantity::whole(1), Quantity::whole(2));
    EXPECT_EQ(Quantity::whole(1) + Quantity::real(1.0), Quantity::real(2.0));
}

} // namespace
