/*
 * Checks how the catalogue, customer and tax models turn JSON into records and back. Readers take
 * the text of a JSON array and give a list, and writers give an object whose keys come in a fixed
 * order. The tests pin down what happens at the edges: missing and null values, numbers of the
 * wrong kind, unknown keys, and dates rewritten in UTC. Input that does not fit raises
 * ModelFormatError instead of yielding a partly filled record.
 */
#include "catalogue/models/categories_model.h"
#include "catalogue/models/price_list_model.h"
#include "customers/models/customer_model.h"
#include "customers/models/loyalty_memberships_model.h"
#include "catalogue/models/product_portion_model.h"
#include "catalogue/models/product_portion_types_model.h"
#include "catalogue/models/product_prices_model.h"
#include "catalogue/models/product_printer_mapping_model.h"
#include "store/models/taxsettings_model.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Lists the keys in the order the object holds them, so the comparisons below catch a key that
// moved as well as one that is missing.
std::vector<std::string> keysOf(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &[key, value] : object.items())
        keys.push_back(key);
    return keys;
}

TEST(CatalogueModels, WritersEmitEveryKeyInDeclaredOrderWithNulls)
{
    // A default-made model has nothing set, so a key in the result shows that the writer puts it
    // there whether or not it has a value.
    EXPECT_EQ(keysOf(CategoriesModel{}.toJson()),
              (std::vector<std::string>{"id", "name", "brand_id", "store_id", "parent_id", "created_at",
                                        "auto_barcode_enabled", "barcode_prefix"}));
    EXPECT_EQ(keysOf(PriceListModel{}.toJson()),
              (std::vector<std::string>{"id", "store_id", "code", "name", "active", "created_at", "updated_at"}));
    EXPECT_EQ(keysOf(ProductPortionModel{}.toJson()),
              (std::vector<std::string>{"id", "store_id", "code", "label", "print_label", "sort_order", "active",
                                        "created_at", "updated_at"}));
    EXPECT_EQ(keysOf(ProductPricesModel{}.toJson()),
              (std::vector<std::string>{"id", "store_id", "product_id", "price_list_id", "portion_type_id", "price",
                                        "active", "created_at", "updated_at"}));
    EXPECT_EQ(keysOf(ProductPortionTypesModel{}.toJson()),
              (std::vector<std::string>{"id", "store_id", "product_id", "portion_type_id", "is_default",
                                        "sort_order", "active", "created_at"}));
    EXPECT_EQ(keysOf(ProductPrinterMappingModel{}.toJson()),
              (std::vector<std::string>{"id", "store_id", "product_id", "printer_no", "purpose", "copies", "active",
                                        "sort_order", "created_at", "updated_at"}));
    EXPECT_EQ(keysOf(TaxsettingsModel{}.toJson()),
              (std::vector<std::string>{"id", "store_id", "name", "rate", "is_default", "created_at"}));
    EXPECT_EQ(keysOf(LoyaltyMembershipsModel{}.toJson()),
              (std::vector<std::string>{"id", "store_id", "customer_id", "member_code", "status", "points_balance",
                                        "lifetime_points", "joined_at", "last_activity_at", "created_at",
                                        "updated_at"}));
    // An unset field is written as null, not left out. One model stands for the rule here, and the
    // key is printed if a value slips in.
    const Json emptyList = PriceListModel{}.toJson();
    for (const auto &[key, value] : emptyList.items())
        EXPECT_TRUE(value.is_null()) << key;
}

TEST(CatalogueModels, PricesReadIntegersAndFractionsAsDoubles)
{
    const auto prices = productPricesModelFromJson(R"([{"price": 12}, {"price": 12.5}, {"price": null}])");
    ASSERT_EQ(prices.size(), 3);
    EXPECT_EQ(prices[0].price, Money::fromCents(1200));
    EXPECT_EQ(prices[1].price, Money::fromCents(1250));
    EXPECT_FALSE(prices[2].price.has_value());
    // The price came in as the integer 12 but goes out as a floating number, so its JSON type does
    // not depend on whether the amount is whole.
    EXPECT_TRUE(prices[0].toJson()["price"].is_number_float());
}

// The kind of number decides and not its value: 1.0 is refused for a sort order although it is
// whole.
TEST(CatalogueModels, IntegerFieldsRefuseFractionalNumbers)
{
    EXPECT_EQ(productPortionModelFromJson(R"([{"sort_order": 1}])")[0].sortOrder, 1);
    EXPECT_THROW(productPortionModelFromJson(R"([{"sort_order": 1.0}])"), ModelFormatError);
    EXPECT_THROW(productPrinterMappingModelFromJson(R"([{"printer_no": 2.5}])"), ModelFormatError);
    EXPECT_THROW(loyaltyMembershipsModelFromJson(R"([{"points_balance": 10.5}])"), ModelFormatError);
}

TEST(CatalogueModels, WrongKindsFailTheWholeList)
{
    struct Bad
    {
        const char *json;
        const char *why;
    };
    // In the first case a good record stands before the bad one, and the call still throws: the
    // reader does not skip the bad element or return the good one alone.
    for (const Bad &bad : {Bad{R"([{"name": "ok"}, {"name": 5}])", "a number under a text key"},
                           Bad{R"([{"active": "true"}])", "a text under a boolean key"},
                           Bad{R"([{"created_at": "yesterday"}])", "an unparseable date"},
                           Bad{R"([{"created_at": 17}])", "a number under a date key"},
                           Bad{R"([1, 2])", "elements that are not objects"},
                           Bad{R"({"id": "a"})", "a top level that is not an array"},
                           Bad{R"([{"id": "a"})", "text that is not JSON"}})
        EXPECT_THROW(priceListModelFromJson(bad.json), ModelFormatError) << bad.why;
}

// Brand and parent are kept as raw JSON, so a number or a nested object passes through unchanged
// where a text key would have refused it.
TEST(CatalogueModels, CategoryCarriesBrandAndParentAsRead)
{
    const auto categories = categoriesModelFromJson(
        R"([{"id": "c1", "name": "Drinks", "parent_id": 7, "brand_id": {"x": [1]}, "created_at": "2024-05-01T10:00:00Z"}])");
    ASSERT_EQ(categories.size(), 1);
    EXPECT_EQ(*categories[0].parentId, Json(7));
    EXPECT_EQ(categories[0].toJson()["brand_id"], Json::parse(R"({"x": [1]})"));
    // The date is parsed and written anew, which adds the milliseconds that the input did not
    // have.
    EXPECT_EQ(categories[0].toJson()["created_at"], "2024-05-01T10:00:00.000Z");
}

// The creation date with microseconds and a numeric offset is accepted, and a key absent from the
// input still appears in the output as null.
TEST(CatalogueModels, PriceListWithoutUpdatedAtWritesNull)
{
    const auto lists = priceListModelFromJson(R"([{"id": "l1", "name": "Happy hour", "created_at": "2024-05-01T10:00:00.123456+00:00"}])");
    const Json json = lists[0].toJson();
    EXPECT_TRUE(json["updated_at"].is_null());
    EXPECT_EQ(json["name"], "Happy hour");
    EXPECT_FALSE(json["created_at"].is_null());
}

// "whatever" is no date, yet nothing is thrown, because this model does not read the key. It does
// not write it back either.
TEST(CatalogueModels, PortionTypeRowIgnoresUpdatedAt)
{
    const auto rows = productPortionTypesModelFromJson(R"([{"id": "r", "sort_order": 2, "updated_at": "whatever"}])");
    EXPECT_EQ(rows[0].sortOrder, 2);
    EXPECT_FALSE(rows[0].toJson().contains("updated_at"));
}

// An integer rate reads as a real one, a missing rate stays without a value instead of becoming 0,
// and a number inside quotes is refused.
TEST(TaxsettingsModelTest, RateIsAlwaysReal)
{
    const auto taxes = taxsettingsModelFromJson(R"([{"id": "t1", "rate": 5}, {"id": "t2", "rate": 12.5}, {"id": "t3"}])");
    EXPECT_EQ(taxes[0].rate, 5.0);
    EXPECT_EQ(taxes[1].rate, 12.5);
    EXPECT_FALSE(taxes[2].rate.has_value());
    EXPECT_THROW(taxsettingsModelFromJson(R"([{"rate": "5"}])"), ModelFormatError);
}

// Ten of twelve are null because the id was given and the tags are written as an empty array, even
// when the input has none.
TEST(CustomerModelTest, OnlyIdGivesTwelveKeysTenNull)
{
    const auto customers = customerModelFromJson(R"([{"id": "c1"}])");
    const Json json = customers[0].toJson();
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "store_id", "name", "phone", "email", "gstin", "address",
                                                       "tags", "notes", "metadata", "created_at", "updated_at"}));
    int nulls = 0;
    // A true is_null() adds one, so the sum is the number of null values.
    for (const auto &[key, value] : json.items())
        nulls += value.is_null();
    EXPECT_EQ(nulls, 10);
    EXPECT_EQ(json["tags"], Json::array());
}

TEST(CustomerModelTest, AddressMetadataTagsAndDates)
{
    const auto c = CustomerModel::fromJson(Json::parse(
        R"({"address": {"city": "Kochi"}, "metadata": {"tier": "gold"}, "tags": null,
            "created_at": "2024-03-01T10:00:00+05:30"})"));
    const Json json = c.toJson();
    // A partial address is written with its full set of keys: the city that was given, and null
    // for the other five.
    EXPECT_EQ(json["address"], Json::parse(R"({"address_line1": null, "address_line2": null, "postal_code": null,
                                              "city": "Kochi", "region": null, "country": null})"));
    // The tier is not carried over: a metadata key that is not written back leaves an empty
    // object, not null.
    EXPECT_EQ(json["metadata"], Json::object());
    EXPECT_TRUE(c.tags.isEmpty());
    // 10:00 at an offset of +05:30 is 04:30 in UTC, the form dates are written in.
    EXPECT_EQ(json["created_at"], "2024-03-01T04:30:00.000Z");
    EXPECT_THROW(CustomerModel::fromJson(Json::parse(R"({"name": 5})")), ModelFormatError);
    // One number among the tags is enough to refuse the customer, although null in place of the
    // whole list was accepted above.
    EXPECT_THROW(CustomerModel::fromJson(Json::parse(R"({"tags": ["a", 1]})")), ModelFormatError);
    EXPECT_THROW(CustomerModel::fromJson(Json::parse(R"({"address": "Main street"})")), ModelFormatError);
    EXPECT_TRUE(customerModelFromJson("[]").isEmpty());
}

} // namespace
