// A tax rate is a finite number not below zero, whoever writes it; the money
// figures of a store's set-up stay within the bounds the screens hold them to.
#include "../member_fixture.h"

#include <gtest/gtest.h>

using namespace orvek::test;

namespace {

// The last check reads the table itself, so a refusal that answered 400 but still stored a
// negative rate would fail here.
TEST_F(MemberFixture, ATaxRateMustBeFiniteAndNotNegative)
{
    struct Case
    {
        // The rate is raw JSON put into the body as it stands. -1 therefore arrives as a number,
        // while "nan" brings its own quotes and arrives as text.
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
        // The counter gives each case its own name, T1 to T6, so no two posts can collide on it.
        const QByteArray body = "{\"store_id\":\"" + QByteArray::fromStdString(shop.storeId) + "\",\"name\":\"T"
                                + QByteArray::number(++stored) + "\",\"rate\":" + c.rate + "}";
        const HttpResult result = http->request("POST", "/rest/v1/tax_configurations", body,
                                                {{"Content-Type", "application/json"}});
        EXPECT_EQ(result.status, c.status) << result.body.toStdString();
        if (c.status == 400) {
            // A check violation, a value that is no number, or (1e999) a body the JSON reader refuses.
            const auto code = result.json()["code"];
            // A 400 alone could come from some other fault in the request; the code narrows it
            // down to the value.
            EXPECT_TRUE(code == "23514" || code == "22P02" || code == "PGRST102") << result.body.toStdString();
        }
    }
    // The count runs over the whole table and looks for the two negative cases, -1 and "-5".
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM tax_configurations WHERE rate < 0")[0]["n"], 0);
}


// The money figures a store sets up (prices, tax rates, loyalty earn rules) stay
// within the bounds the screens hold them to, whoever writes them over REST.
TEST_F(MemberFixture, SetUpFiguresOutsideTheirBoundsAreRefusedAndNothingIsStored)
{
    const QByteArray store = QByteArray::fromStdString(shop.storeId);
    // Only the last case expects an earn rule to be stored. Clearing the table first keeps that
    // rule from meeting an older one.
    backend.sql("DELETE FROM loyalty_earn_rules");
    struct Case
    {
        const char *table;
        QByteArray body;
        int status;
    };
    // The price is raw JSON here too. The static counter runs on through the list below, so the
    // first product is P1 and the accepted price 0 belongs to P8.
    const auto product = [&](const QByteArray &price) {
        static int n = 0;
        return "{\"store_id\":\"" + store + "\",\"name\":\"P" + QByteArray::number(++n) + "\",\"price\":" + price + "}";
    };
    // The minimum defaults to 0, which is in bounds, so a refusal then rests on the amount per
    // point. The two cases that test the minimum pass 100 for the other figure.
    const auto earnRule = [&](const QByteArray &perPoint, const QByteArray &minimum = "0") {
        return "{\"store_id\":\"" + store + "\",\"amount_per_point\":" + perPoint + ",\"min_amount\":" + minimum + "}";
    };
    const auto tax = [&](const QByteArray &rate) {
        static int n = 0;
        return "{\"store_id\":\"" + store + "\",\"name\":\"Tax " + QByteArray::number(++n) + "\",\"rate\":" + rate + "}";
    };
    // Bounds are tried from both sides: 10000000 is stored and 10000000.01 refused, 100 is stored
    // and 100.0001 refused. 1e308 is still a finite double, so a check for infinity alone would
    // let it in. Text is no fault in itself, as "12.50" is stored and "0x10" is not.
    const std::vector<Case> cases = {
        {"products", product("-5"), 400},
        {"products", product("-0.01"), 400},
        {"products", product("1e308"), 400},
        {"products", product("10000000.01"), 400},
        {"products", product("\"0x10\""), 400},
        {"products", product("\"NaN\""), 400},
        {"products", product("\"inf\""), 400},
        {"tax_configurations", tax("1500"), 400},
        {"tax_configurations", tax("100.0001"), 400},
        {"tax_configurations", tax("1e308"), 400},
        {"tax_configurations", tax("-1"), 400},
        {"loyalty_earn_rules", earnRule("0"), 400},
        {"loyalty_earn_rules", earnRule("-1"), 400},
        {"loyalty_earn_rules", earnRule("1e-9"), 400},
        {"loyalty_earn_rules", earnRule("1e308"), 400},
        {"loyalty_earn_rules", earnRule("\"0x10\""), 400},
        {"loyalty_earn_rules", earnRule("100", "-1"), 400},
        {"loyalty_earn_rules", earnRule("100", "1e308"), 400},
        // The widest figures the screens take are stored.
        {"products", product("0"), 201},
        {"products", product("10000000"), 201},
        {"products", product("\"12.50\""), 201},
        {"tax_configurations", tax("100"), 201},
        {"tax_configurations", tax("0"), 201},
        {"loyalty_earn_rules", earnRule("0.01", "10000000"), 201},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.body.toStdString());
        const std::string count = std::string("SELECT COUNT(*) AS n FROM ") + c.table;
        // Counted anew for each case, because every accepted row raises the figure for the cases
        // after it.
        const auto before = backend.sql(count)[0]["n"].get<std::int64_t>();
        const HttpResult result = http->request("POST", QString("/rest/v1/") + c.table, c.body,
                                                {{"Content-Type", "application/json"}});
        EXPECT_EQ(result.status, c.status) << result.body.toStdString();
        EXPECT_EQ(backend.sql(count)[0]["n"].get<std::int64_t>(), before + (c.status == 201 ? 1 : 0));
    }

    // A change is judged alike: the stored figures stay as they were.
    const std::string id = backend.sql("SELECT id FROM products ORDER BY rowid LIMIT 1")[0]["id"];
    for (const QByteArray price : {"-5", "1e308", "\"NaN\""}) {
        SCOPED_TRACE(price.toStdString());
        const HttpResult result = http->request("PATCH", QString::fromStdString("/rest/v1/products?id=eq." + id),
                                                "{\"price\":" + price + "}", {{"Content-Type", "application/json"}});
        EXPECT_EQ(result.status, 400) << result.body.toStdString();
    }
    // The product with the lowest rowid is taken to be the first one accepted above, the one
    // priced 0, so any other figure means a refused change got through.
    EXPECT_EQ(backend.sql("SELECT price FROM products WHERE id = ?", {id})[0]["price"], 0.0);
}

} // namespace
