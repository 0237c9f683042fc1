// The catalogue's text reader against the reader that parses a JSON tree first:
// for every row, the same record; for every bad text, the same refusal.
#include "catalogue/models/product_list_reader.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

struct ReadOutcome
{
    std::vector<std::string> records; // each record's toJson(), which names every field
    std::string refusal;
};

template<class Read>
ReadOutcome outcomeOf(Read read)
{
    ReadOutcome outcome;
    try {
        for (const ProductModel &record : read())
            outcome.records.push_back(record.toJson().dump());
    } catch (const ModelFormatError &error) {
        outcome.refusal = error.what();
    }
    return outcome;
}

void expectSameAsTreeReader(const std::string &text, bool accepted)
{
    SCOPED_TRACE(text);
    const ReadOutcome tree = outcomeOf([&] { return parseModelList<ProductModel>(text); });
    const ReadOutcome scanned = outcomeOf([&] { return readProductList(text); });
    EXPECT_EQ(scanned.records, tree.records);
    EXPECT_EQ(scanned.refusal, tree.refusal);
    // Cut between every two rows and read side by side, as a large answer is.
    const ReadOutcome inRuns = outcomeOf([&] { return readProductList(text, 0); });
    EXPECT_EQ(inRuns.records, tree.records);
    EXPECT_EQ(inRuns.refusal, tree.refusal);
    EXPECT_EQ(tree.refusal.empty(), accepted) << tree.refusal;
    // The list parser every service calls goes the same way.
    EXPECT_EQ(outcomeOf([&] { return productModelFromJson(text); }).records, tree.records);
}

TEST(ProductListReaderTest, RowsReadAsTheTreeReaderReadsThem)
{
    const char *rows[] = {
        R"({"id": "p1", "name": "Tea", "price": 10})",
        R"({})",
        // The quantity's start rule and its kind: whole stays whole.
        R"({"unit": "qty"})",
        R"({"unit": "kg"})",
        R"({"unit": null, "quantity": null})",
        R"({"quantity": 3, "unit": "kg"})",
        R"({"quantity": 2.5})",
        R"({"quantity": -4})",
        R"({"quantity": 18446744073709551615})",
        R"({"quantity": 2.0, "unit": "qty"})",
        R"({"metadata": {"unit": "qty"}})",
        // Numbers of every kind the scanner tells apart.
        R"({"price": 12, "tax": 1.5, "weight": 0})",
        R"({"price": -0.0, "tax": 1e3, "weight": 12345678901234567890})",
        R"({"price": 0.1, "tax": -7, "weight": 1E-7})",
        // Every field set.
        R"({"id": "a1", "store_id": "s", "brand_product_id": "b", "category_id": "c", "tax_id": "t", "name": "Rice",
            "price": 80.5, "sku": "SKU-1", "barcode": "300", "image_url": "https://img/x.png",
            "metadata": {"unit": "kg", "note": "dry"}, "created_at": "2026-01-01T10:00:00.123+00:00",
            "updated_at": "2026-02-03 04:05:06.123456+00", "active": false, "send_to_kitchen": false, "tax": 4,
            "quantity": 1, "unit": "kg", "weight": 0.25, "kot_send_status": "sent", "portion_id": "S",
            "portion_name": "Small", "price_list_id": "HH", "line_id": "L1",
            "product_prices": [{"count": 3}], "product_printer_numbers": [{"printer_no": 2}, {"printer_no": 1}]})",
        // Nulls are absent values.
        R"({"id": null, "store_id": null, "brand_product_id": null, "sku": null, "barcode": null, "image_url": null,
            "metadata": null, "created_at": null, "active": null, "send_to_kitchen": null, "tax": null,
            "kot_send_status": null, "product_prices": null, "product_printer_numbers": null})",
        // The shapes of the embedded count and printers.
        R"({"product_prices": []})",
        R"({"product_prices": [{"count": 0}]})",
        R"({"product_prices": [{"count": 2}, "anything after the first"]})",
        R"({"product_prices": [{"count": -1, "other": [1, 2]}]})",
        R"({"product_printer_numbers": []})",
        // Metadata: empty, with keys it does not know, nested deep.
        R"({"metadata": {}})",
        R"({"metadata": {"unit": "kg", "note": null, "extra": {"deep": [1, {"unit": "bad"}]}}})",
        // Keys the record does not know, also holding known names, are skipped.
        R"({"id": "x", "variants": {"id": "inner", "price": "not a number", "metadata": 5},
            "tags": [{"unit": "KG"}, null, true, 1.5], "flag": false})",
        // A later duplicate key wins, as in a parsed object.
        R"({"price": "bad", "price": 5, "name": 1, "name": "Second"})",
        R"({"metadata": 5, "metadata": {"unit": "kg"}, "unit": "KG", "unit": "qty"})",
        R"({"product_prices": {}, "product_prices": [{"count": 1}]})",
        R"({"product_printer_numbers": [{"printer_no": 1}], "product_printer_numbers": null})",
        // Text of every kind.
        R"({"name": "Çay ☕ 茶 \u00e9 \ud83d\ude00", "barcode": "q\"uo\\te\n\t", "sku": ""})",
        R"({"name": "\u0000nul inside"})",
        // Backslashes before a quote, and what looks like the end of a row, inside text.
        R"({"name": "a \\", "sku": "\\\"}, {\"id\": \"fake\"}, \\", "barcode": "x,y"})",
    };
    std::string all = "[";
    for (const char *row : rows) {
        expectSameAsTreeReader(std::string("[") + row + "]", true);
        all += (all.size() > 1 ? ", " : "") + std::string(row);
    }
    expectSameAsTreeReader(all + "]", true);
}

TEST(ProductListReaderTest, DatesReadAsTheTreeReaderReadsThem)
{
    const char *dates[] = {
        "2026-03-01T09:15:27.123+00:00", "2026-03-01T09:15:27+00:00", "2026-03-01T09:15:27.000Z",
        "2026-03-01T09:15:27Z", "2026-03-01T23:59:59.999+05:30", "2026-03-01T00:00:00.001-03:00",
        "2024-02-29T12:00:00.500+23:59", "2026-03-01T09:15:27.1+00:00", "2026-03-01T09:15:27.123456+00:00",
        "2026-03-01 09:15:27.123+00:00", "2026-03-01 09:15:27.123456+00", "2026-03-01T09:15:27", "2026-03-01",
        "2026-03-01T24:00:00+00:00", "2026-03-01T09:15+01:00", "2026-03-01T09:15:27.123+0100", "0001-01-01T00:00:00Z",
    };
    for (const char *date : dates)
        expectSameAsTreeReader(std::string(R"([{"created_at": ")") + date + R"(", "updated_at": ")" + date + R"("}])",
                               true);
    // A date the tree reader refuses is refused alike, also one that merely looks
    // like the backend's own form.
    const char *refused[] = {
        "2026-13-01T09:15:27.123+00:00", "2026-02-30T09:15:27.123+00:00", "2026-03-01T25:15:27.123+00:00",
        "2026-03-01T09:60:27.123+00:00", "2026-03-01T09:15:27.123+24:00", "2026-03-01T09:15:27.12a+00:00",
        "2026-03-01T09:15:27.123+00:60", "2026-03-01T09:15:27.123Q", "yesterday", "",
    };
    for (const char *date : refused)
        expectSameAsTreeReader(std::string(R"([{"created_at": ")") + date + R"("}])", false);
}

TEST(ProductListReaderTest, ListsReadAsTheTreeReaderReadsThem)
{
    for (const char *text : {"[]", " \n[ ] \t", R"([{"id": "a"}, {"id": "b", "unit": "qty"}, {"id": "c"}])",
                             R"(  [{"name": "a,b]}[{"}, {"name": "\"},{\\"}, {"metadata": {"note": ",]"}}] )",
                             // Backslashes before a quote: an even run ends the name, an odd one does not.
                             R"([{"name": "a\\"}, {"name": "\\\"},{"}, {"name": "\\\\"}, {"id": "b"}])",
                             // A price too small to keep its digits is left to the full reader; the rows
                             // around it are read by the quick one.
                             R"([{"name": "caf\u00e9"}, {"price": 1e-400}, {"name": "tea"}])"})
        expectSameAsTreeReader(text, true);
    // Ids the rows share come out equal, and each row keeps its own.
    const auto records = readProductList(R"([{"store_id": "s", "tax_id": "t"}, {"store_id": "s", "tax_id": "u"}])");
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].storeId, records[1].storeId);
    EXPECT_EQ(records[0].taxId, "t");
    EXPECT_EQ(records[1].taxId, "u");
}

TEST(ProductListReaderTest, RefusalsAreTheTreeReaderRefusals)
{
    const char *texts[] = {
        // Not JSON, also when a bad row comes first, or only the whole text is not.
        "", "[", "[{]", R"([{"id": "a"}] trailing)", "[{\"name\": \"\xff\"}]", R"([{"id": 5}, {])", "[1,]",
        "[{},,{}]", "[{},]", "[,{}]", "[{} {}]",
        "[{} {}, {}]", "[{}, {} {}]", R"([{"name": "open}, {}])", "\xef\xbb\xbf[{}]x", "[{}]]",
        // A list closed by the wrong bracket, whose rows each read.
        "[{},{}}", R"([{"id": "p1", "name": "Tea"}, {"id": "p2", "name": "Bun"}})",
        // Not a list of objects.
        "{}", "null", "5", "\"text\"", "[1]", "[[]]", R"([{}, null])", R"([{"id": 5}, 1])",
        // A value of the wrong kind; the first bad row names the refusal.
        R"([{"id": 5}])", R"([{"id": "a"}, {"price": "10"}, {"id": 7}])", R"([{"name": ["x"]}])",
        R"([{"price": true}])", R"([{"tax": "1"}])", R"([{"weight": {}}])", R"([{"active": "yes"}])",
        R"([{"send_to_kitchen": 1}])", R"([{"kot_send_status": 0}])", R"([{"line_id": false}])",
        R"([{"metadata": []}])", R"([{"metadata": "kg"}])", R"([{"metadata": {"unit": "Kg"}}])",
        R"([{"metadata": {"note": 5}}])", R"([{"created_at": "yesterday"}])", R"([{"updated_at": 5}])",
        R"([{"unit": "KG"}])", R"([{"unit": 5}])", R"([{"unit": {}}])", R"([{"quantity": "2"}])",
        R"([{"quantity": []}])", R"([{"quantity": true}])",
        R"([{"product_prices": {}}])", R"([{"product_prices": 3}])", R"([{"product_prices": [1]}])",
        R"([{"product_prices": [{}]}])", R"([{"product_prices": [{"count": 1.0}]}])",
        R"([{"product_prices": [{"count": null}]}])", R"([{"product_prices": [{"count": 18446744073709551615}]}])",
        R"([{"product_printer_numbers": {}}])", R"([{"product_printer_numbers": [{"printer_no": "1"}]}])",
        R"([{"product_printer_numbers": [{}]}])", R"([{"product_printer_numbers": [2]}])",
        // A later duplicate key that is bad wins too.
        R"([{"price": 5, "price": "x"}])", R"([{"metadata": {"unit": "kg"}, "metadata": []}])",
        // Two faults in one row: the one the record reads first.
        R"([{"unit": "KG", "price": "x", "metadata": 1}])",
    };
    for (const char *text : texts)
        expectSameAsTreeReader(text, false);
}

} // namespace
