// A tax rate is a finite number not below zero, whoever writes it.
#include "../member_fixture.h"

#include <gtest/gtest.h>

using namespace orvek::test;

namespace {

TEST_F(MemberFixture, ATaxRateMustBeFiniteAndNotNegative)
{
    struct Case
    {
        const char *name;
        QByteArray rate;
        int status;
    };
    const std::vector<Case> cases = {
        {"zero", "0", 201},        {"a decimal", "12.5", 201}, {"negative", "-1", 400},
        {"infinite", "1e999", 400}, {"text nan", "\"nan\"", 400}, {"text -5", "\"-5\"", 400},
    };
    int stored = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray body = "{\"store_id\":\"" + QByteArray::fromStdString(shop.storeId) + "\",\"name\":\"T"
                                + QByteArray::number(++stored) + "\",\"rate\":" + c.rate + "}";
        const HttpResult result = http->request("POST", "/rest/v1/tax_configurations", body,
                                                {{"Content-Type", "application/json"}});
        EXPECT_EQ(result.status, c.status) << result.body.toStdString();
        if (c.status == 400) {
            // A check violation, a value that is no number, or (1e999) a body the JSON reader refuses.
            const auto code = result.json()["code"];
            EXPECT_TRUE(code == "23514" || code == "22P02" || code == "PGRST102") << result.body.toStdString();
        }
    }
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM tax_configurations WHERE rate < 0")[0]["n"], 0);
}

} // namespace
