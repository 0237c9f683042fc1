// A product's label rendered as ZPL for the label printer.
#include "../member_fixture.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

// Inserts products directly, asks the label endpoint to render them and looks for ZPL fragments in
// the returned text. Price tests also need a store_settings row, whose currency code is printed
// before the amount. Whole labels are not compared, so the layout may change as long as the
// fragments stay intact, including those that span adjoining commands such as barcode and field
// data.
class LabelRender : public MemberFixture
{
protected:
    // An empty barcode is stored as NULL, which is how the tests describe a product without one.
    void addProduct(const std::string &id, const std::string &name, const std::string &barcode, double price = 12.5)
    {
        backend.sql("INSERT INTO products (id, store_id, name, price, barcode) VALUES (?, ?, ?, ?, ?)",
                    {id, shop.storeId, name, price, barcode.empty() ? Json() : Json(barcode)});
    }

    HttpResult render(const Json &body) { return http->post("/functions/v1/label_and_render", body); }
};

TEST_F(LabelRender, RendersNamePriceBarcodeAndCopies)
{
    backend.sql("INSERT INTO store_settings (id, store_id, currency_code) VALUES ('s-1', ?, 'INR')", {shop.storeId});
    struct Case
    {
        const char *name;
        std::string productName;
        std::string barcode;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // A valid EAN-13 is printed with ^BE and only its first twelve digits, since the printer works
    // out the thirteenth. For 400638133393 the weighted sum is 20 + 3 × 23 = 89, so the check
    // digit is 1; a code ending in 2 is therefore printed as Code 128 (^BC) with all its digits.
    // ^FH turns on hex escapes, so ^ and ~ in a name become _5E and _7E and cannot start a
    // command. ^CI28 selects UTF-8.
    const std::vector<Case> cases = {
        {"a valid EAN-13", "Tea", "4006381333931", {"^BEN,70,Y,N^FD400638133393^FS", "^FDINR 12.50^FS", "^FDTea^FS"},
         {"^BC"}},
        {"thirteen digits with a wrong check digit", "Tea 2", "4006381333932", {"^BCN,70,Y,N,N^FD4006381333932^FS"},
         {"^BE"}},
        {"a code with letters", "Tea 3", "SKU-42", {"^BCN,70,Y,N,N^FDSKU-42^FS"}, {"^BE"}},
        {"no barcode", "Tea 4", "", {"^FDTea 4^FS"}, {"^BC", "^BE"}},
        {"commands in the name stay field text", "^XZ~JA", "", {"^FH^FD_5EXZ_7EJA^FS"}, {"^XZ~JA"}},
        {"UTF-8 text", "Chaï ☕", "", {"^CI28", "^FDChaï ☕^FS"}, {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so each product needs its own id.
        const std::string id = "p-" + std::to_string(++n);
        addProduct(id, c.productName, c.barcode);
        const HttpResult result = render({{"product_id", id}, {"copies", 3}});
        ASSERT_EQ(result.status, 200) << result.body.toStdString();
        const Json answer = result.json();
        EXPECT_EQ(answer["ok"], true);
        EXPECT_EQ(answer["meta"]["driver"], "zpl");
        const std::string zpl = answer["payload_text"].get<std::string>();
        // rfind with position 0 can match only at the very start, so this checks that the label
        // begins with ^XA.
        EXPECT_EQ(zpl.rfind("^XA", 0), 0u);
        // The quantity comes directly before the end of the label, with the 3 copies requested
        // above.
        EXPECT_NE(zpl.find("^PQ3^XZ"), std::string::npos) << zpl;
        for (const std::string &part : c.present)
            EXPECT_NE(zpl.find(part), std::string::npos) << part << " in " << zpl;
        for (const std::string &part : c.absent)
            EXPECT_EQ(zpl.find(part), std::string::npos) << part << " in " << zpl;
        // The bytes are the ZPL's UTF-8, one number per byte.
        std::string bytes;
        // Numbers above 127, as in "Chaï ☕", may become negative where char is signed, but the
        // byte stays the same and the strings still compare equal.
        for (const Json &b : answer["payload_base64"])
            bytes += char(b.get<int>());
        EXPECT_EQ(bytes, zpl);
    }
}

// Prices are kept before tax: the label shows what the customer pays for one piece.
TEST_F(LabelRender, ShowsThePriceWithTheProductsTax)
{
    backend.sql("INSERT INTO store_settings (id, store_id, currency_code) VALUES ('s-1', ?, 'INR')", {shop.storeId});
    const TestBackend::Member other = backend.createStoreWithMember("Other");
    // "t-theirs" belongs to the other store. At 40 % it would turn a price of 40 into 56.00, so
    // applying it by mistake would show.
    backend.sql("INSERT INTO tax_configurations (id, store_id, name, rate) VALUES ('t-5', ?, 'GST 5%', 5),"
                " ('t-18', ?, 'GST 18%', 18), ('t-0', ?, 'Exempt', 0), ('t-12.5', ?, 'VAT', 12.5),"
                " ('t-theirs', ?, 'Theirs', 40)",
                {shop.storeId, shop.storeId, shop.storeId, shop.storeId, other.storeId});
    struct Case
    {
        const char *name;
        double price;
        Json taxId;
        const char *shown;
    };
    // The shown price is price × (1 + rate / 100), rounded to two decimals: 51.43 × 1.05 = 54.0015
    // gives 54.00, and 0.1 × 1.05 = 0.105 gives 0.11. Without a tax of the store's own, the price
    // is shown unchanged.
    const std::vector<Case> cases = {
        {"milk at 5 %", 51.43, "t-5", "^FDINR 54.00^FS"},
        {"18 %", 100, "t-18", "^FDINR 118.00^FS"},
        {"a half cent rounds up", 0.1, "t-5", "^FDINR 0.11^FS"},
        {"a fractional rate", 10, "t-12.5", "^FDINR 11.25^FS"},
        {"an exempt product", 40, "t-0", "^FDINR 40.00^FS"},
        {"no tax", 40, Json(), "^FDINR 40.00^FS"},
        {"another store's tax is not this store's", 40, "t-theirs", "^FDINR 40.00^FS"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "pt-" + std::to_string(++n);
        // Inserted here rather than through addProduct, which does not set a tax.
        backend.sql("INSERT INTO products (id, store_id, name, price, tax_id) VALUES (?, ?, ?, ?, ?)",
                    {id, shop.storeId, std::string("Item ") + std::to_string(n), c.price, c.taxId});
        const HttpResult result = render({{"product_id", id}, {"copies", 1}});
        ASSERT_EQ(result.status, 200) << result.body.toStdString();
        const std::string zpl = result.json()["payload_text"].get<std::string>();
        EXPECT_NE(zpl.find(c.shown), std::string::npos) << zpl;
    }
}

TEST_F(LabelRender, RefusesBadCopiesAndOtherStoresProducts)
{
    addProduct("p-mine", "Mine", "");
    const TestBackend::Member other = backend.createStoreWithMember("Other");
    backend.sql("INSERT INTO products (id, store_id, name) VALUES ('p-theirs', ?, 'Theirs')", {other.storeId});
    struct Case
    {
        const char *name;
        Json body;
        int status;
        // Stays null where only the status matters; the loop then skips the message check.
        const char *message = nullptr;
    };
    // Copies must be a whole JSON number from 1 to 999, so both ends and their neighbours 0 and
    // 1000 are tried, and "3" as text is refused rather than converted. A product of another store
    // answers 400, while an id found in no store answers 404.
    const std::vector<Case> cases = {
        {"one copy", {{"product_id", "p-mine"}, {"copies", 1}}, 200},
        {"999 copies", {{"product_id", "p-mine"}, {"copies", 999}}, 200},
        {"0 copies", {{"product_id", "p-mine"}, {"copies", 0}}, 400},
        {"negative copies", {{"product_id", "p-mine"}, {"copies", -2}}, 400},
        {"1000 copies", {{"product_id", "p-mine"}, {"copies", 1000}}, 400},
        {"copies as text", {{"product_id", "p-mine"}, {"copies", "3"}}, 400},
        {"copies as a fraction", {{"product_id", "p-mine"}, {"copies", 1.5}}, 400},
        {"no product id", {{"copies", 1}}, 400},
        {"another store's product", {{"product_id", "p-theirs"}, {"copies", 1}}, 400, "reference_to_another_store"},
        {"an unknown product", {{"product_id", "p-none"}, {"copies", 1}}, 404, "Product not found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult result = render(c.body);
        EXPECT_EQ(result.status, c.status) << result.body.toStdString();
        if (c.message) {
            EXPECT_EQ(result.json()["message"], c.message);
        }
    }
}

} // namespace
