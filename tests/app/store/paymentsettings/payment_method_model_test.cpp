// Reading the store's payment methods as the checkout gets them: strict casts fail
// the whole list, numbers widen, absent nested records stay absent and write back
// as null.
#include "store/models/store_payment_method_model.h"

#include <gtest/gtest.h>

using namespace orvek;

TEST(StorePaymentMethodModel, ReadsAndWritesBack)
{
    const auto methods = storePaymentMethodModelFromJson(R"([
        {"method_id":"a","code":"CASH","label":"Cash","display_order":2,"surcharge_percent":5,
         "metadata":{"ui":{"collect_meta":true},"icon":"cash"}},
        {"method_id":"b","code":"card"}])");
    ASSERT_EQ(methods.size(), 2);
    EXPECT_EQ(methods[0].lowerCode(), "cash");
    EXPECT_EQ(methods[0].surchargePercent, 5.0);
    const Json back = methods[0].toJson();
    EXPECT_TRUE(back["surcharge_percent"].is_number_float());
    EXPECT_EQ(back["metadata"]["ui"]["meta_fields"], Json::array());
    EXPECT_TRUE(back["metadata"]["print"].is_null());
    EXPECT_TRUE(methods[1].toJson()["metadata"].is_null());
    EXPECT_TRUE(methods[1].collectedFields().isEmpty());
}

TEST(StorePaymentMethodModel, OneMalformedElementFailsTheList)
{
    for (const char *text : {R"([{"code":"cash"},{"display_order":1.5}])", R"([{"allow_split":"true"}])",
                             R"([{"metadata":{"ui":{"meta_fields":[{"max_length":"4"}]}}}])", R"({"code":"cash"})"})
        EXPECT_THROW(storePaymentMethodModelFromJson(text), ModelFormatError) << text;
}
