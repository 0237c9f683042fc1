// "report_aggregate_generic" over one shop in Asia/Kolkata: bills either side of
// local midnight, a refund, a deleted bill, another store's bill, a closed cash
// sequence; each report key over a few ranges is one row of a table.
#include "support/test_backend.h"
#include "support/signin_seed.h"
#include "support/test_http.h"

#include "money/money.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Rows are written straight into the backend's database with chosen instants and amounts, then the
// reports are read over HTTP as a signed-in member and compared with whole JSON answers. Seeding
// by SQL lets a bill hold values such as broken metadata or a missing type. A test sets the
// store's time zone first, as it decides which local day an instant falls on, then adds bills,
// then runs reports. The helpers draw their row ids from one shared counter.
constexpr auto kRpc = "/rest/v1/rpc/report_aggregate_generic";

// Fixed ids, so the expected answers can spell out the product and category ids as literal text.
const std::string kDrinks = "c0000000-0000-4000-8000-000000000001";
const std::string kTea = "a0000000-0000-4000-8000-000000000001";
const std::string kCake = "a0000000-0000-4000-8000-000000000002";
const std::string kClosedSequence = "50000000-0000-4000-8000-000000000001";
const std::string kOpenSequence = "50000000-0000-4000-8000-000000000002";

// Each test gets its own backend with two stores; the client is signed in as the first store's
// member, and the second store is there to show that its bills stay out.
class ReportAggregate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Chai Corner");
        other = backend.createStoreWithMember("Across The Road");
        // The client keeps this token for later calls; a test that clears it must set it again
        // before it goes on as the member.
        http.setToken(QString::fromStdString(shop.accessToken));
    }

    void setTimeZone(const std::string &storeId, const std::string &zone)
    {
        // The counter gives the last two digits of the id: the first call yields 11. Past a
        // counter of 89 the id would grow a digit too long, so the zone is set before lines and
        // payments use the counter up.
        backend.sql("INSERT INTO store_settings (id, store_id, time_zone) VALUES (?, ?, ?)",
                    {"5e000000-0000-4000-8000-0000000000" + std::to_string(10 + ++counter), storeId, zone});
    }

    // Callers fill this by position in braces and stop at the last field they need, so the order
    // of the fields matters and a new one belongs at the end.
    struct Bill
    {
        std::string id;
        std::string createdAt;
        std::string type = "sale";
        double total = 0;
        double tax = 0;
        // Null leaves the bill outside any cash sequence.
        json sequenceId = nullptr;
        // Held as JSON and not as an integer, so a test can store a text, a fraction or null where
        // a number is usual.
        json invoiceSeq = nullptr;
        json customer = nullptr;
        bool deleted = false;
        std::string storeId; // the shop's when empty
    };

    // The invoice number is cut from the id: b0000007-... becomes INV-b0000007. Two bills whose
    // ids share their first eight characters would therefore share an invoice number. The sequence
    // number goes into the metadata text instead, under invoice_no_seq.
    void addBill(const Bill &bill)
    {
        const std::string store = bill.storeId.empty() ? shop.storeId : bill.storeId;
        backend.sql("INSERT INTO bills (id, store_id, invoice_number, grand_total, created_at, metadata, sequence_id, "
                    "transaction_type, total_tax, is_deleted, customer_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {bill.id, store, "INV-" + bill.id.substr(0, 8), bill.total, bill.createdAt,
                     json{{"invoice_no_seq", bill.invoiceSeq}}.dump(), bill.sequenceId, bill.type, bill.tax,
                     bill.deleted ? 1 : 0, bill.customer});
    }

    // A line as the bill writer stores it: its unit price, its tax, and its total.
    void addLine(const std::string &billId, json productId, const std::string &name, const std::string &quantity,
                 double unitPrice, double tax, double total, const std::string &storeId = {})
    {
        // Starting from 10000 keeps the counter at five digits, which fills the last group of the
        // id to its twelve characters. Nothing here checks that total equals quantity times price
        // plus tax; the caller's figures are stored as given.
        backend.sql("INSERT INTO bill_line_items (id, bill_id, product_id, quantity, unit_price, tax, total, store_id, "
                    "product_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {"11000000-0000-4000-8000-0000000" + std::to_string(10000 + ++counter), billId, productId, quantity,
                     unitPrice, tax, total, storeId.empty() ? shop.storeId : storeId, name});
    }

    // The method is stored as the label a report shows, such as "Cash"; the amount of a refund is
    // passed positive, like the bill's.
    void addPayment(const std::string &billId, const std::string &method, double amount,
                    const std::string &storeId = {})
    {
        backend.sql("INSERT INTO payments (id, bill_id, method, amount, store_id) VALUES (?, ?, ?, ?, ?)",
                    {"22000000-0000-4000-8000-0000000" + std::to_string(10000 + ++counter), billId, method, amount,
                     storeId.empty() ? shop.storeId : storeId});
    }

    // The shop's week: see the comment of each bill.
    void seedShop()
    {
        // Kolkata is 5:30 ahead of UTC, so its midnight falls at 18:30 UTC; the first two bills
        // sit one minute either side of that.
        setTimeZone(shop.storeId, "Asia/Kolkata");
        backend.sql("INSERT INTO product_categories (id, name, store_id) VALUES (?, 'Drinks', ?)", {kDrinks, shop.storeId});
        backend.sql("INSERT INTO products (id, store_id, name, category_id) VALUES (?, ?, 'Tea', ?)",
                    {kTea, shop.storeId, kDrinks});
        backend.sql("INSERT INTO products (id, store_id, name) VALUES (?, ?, 'Cake')", {kCake, shop.storeId});
        // Closes at 17:00 UTC, 22:30 in Kolkata, the same instant at which the second sequence
        // opens. The closed one holds 100.00, 50.50 and a refund of 30.00, which makes 120.50 over
        // three bills.
        backend.sql("INSERT INTO cash_sequences (id, store_id, sequence_no, opened_at, closed_at) VALUES (?, ?, 1, ?, ?)",
                    {kClosedSequence, shop.storeId, "2026-03-04T03:00:00.000+00:00", "2026-03-05T17:00:00.000+00:00"});
        backend.sql("INSERT INTO cash_sequences (id, store_id, sequence_no, opened_at) VALUES (?, ?, 2, ?)",
                    {kOpenSequence, shop.storeId, "2026-03-05T17:00:00.000+00:00"});

        // 23:59 on 4 March in Kolkata.
        addBill({"b0000001-0000-4000-8000-000000000001", "2026-03-04T18:29:00.000+00:00", "sale", 100.0, 10.0,
                 kClosedSequence, 1, "Asha"});
        // Two teas at 27.00 and 6.00 tax make 60.00; with the cake's 36.00 and 4.00 that is the
        // bill's 100.00, so no difference is left between the bill and its lines.
        addLine("b0000001-0000-4000-8000-000000000001", kTea, "Tea", "2", 27.0, 6.0, 60.0);
        addLine("b0000001-0000-4000-8000-000000000001", kCake, "Cake", "1", 36.0, 4.0, 40.0);
        addPayment("b0000001-0000-4000-8000-000000000001", "Cash", 100.0);
        // 00:01 on 5 March in Kolkata, two minutes later.
        addBill({"b0000002-0000-4000-8000-000000000002", "2026-03-04T18:31:00.000+00:00", "sale", 50.5, 5.0,
                 kClosedSequence, 2});
        // Three at 15.17 and 5.00 tax would be 50.51, a cent above the stored 50.50. The reports
        // are expected to show the stored total.
        addLine("b0000002-0000-4000-8000-000000000002", kTea, "Tea", "3", 15.17, 5.0, 50.5);
        addPayment("b0000002-0000-4000-8000-000000000002", "Card", 50.5);
        // 09:30 on 5 March: one tea of the first bill refunded, its amounts stored positive.
        addBill({"b0000003-0000-4000-8000-000000000003", "2026-03-05T04:00:00.000+00:00", "Refund", 30.0, 3.0,
                 kClosedSequence, 3, "Asha"});
        // Same price and tax per unit as the tea on the first bill. The reports must turn the sign
        // themselves: 30.00 here is expected as -30.00 there.
        addLine("b0000003-0000-4000-8000-000000000003", kTea, "Tea", "1", 27.0, 3.0, 30.0);
        addPayment("b0000003-0000-4000-8000-000000000003", "Cash", 30.0);
        // Deleted: counts nowhere.
        addBill({"b0000004-0000-4000-8000-000000000004", "2026-03-05T05:00:00.000+00:00", "sale", 999.0, 99.0,
                 kClosedSequence, 4, nullptr, true});
        // Large figures, so that a report which let this bill in would be far off and not a matter
        // of rounding.
        addLine("b0000004-0000-4000-8000-000000000004", kTea, "Tea", "9", 100.0, 99.0, 999.0);
        addPayment("b0000004-0000-4000-8000-000000000004", "Cash", 999.0);
        // Another store's bill at the same moment.
        addBill({"b0000005-0000-4000-8000-000000000005", "2026-03-05T05:00:00.000+00:00", "sale", 77.0, 7.0, nullptr,
                 1, nullptr, false, other.storeId});
        addLine("b0000005-0000-4000-8000-000000000005", nullptr, "Coffee", "1", 70.0, 7.0, 77.0, other.storeId);
        addPayment("b0000005-0000-4000-8000-000000000005", "Cash", 77.0, other.storeId);
        // 15:30 on 6 March, in the open sequence: an open item without a product.
        addBill({"b0000006-0000-4000-8000-000000000006", "2026-03-06T10:00:00.000+00:00", "sale", 20.0, 0.0,
                 kOpenSequence, 5});
        // With no product there is no category either, so it joins the cake under "Uncategorised":
        // 40.00 and 20.00 make 60.00.
        addLine("b0000006-0000-4000-8000-000000000006", nullptr, "Gift wrap", "1", 20.0, 0.0, 20.0);
        addPayment("b0000006-0000-4000-8000-000000000006", "UPI", 20.0);
    }

    // A null from or to leaves that end of the range open. A null storeId is replaced by the
    // shop's id, so a request that really sends a null store has to build its own body.
    HttpResult run(const std::string &key, json from, json to, json storeId = json())
    {
        return http.post(kRpc, json{{"p_store_id", storeId.is_null() ? json(shop.storeId) : storeId},
                                    {"p_template_key", key},
                                    {"p_date_from", from},
                                    {"p_date_to", to},
                                    {"p_filter", json::object()}});
    }

    TestBackend backend;
    // Must stay below backend: members are initialised in the order they are declared, and this
    // one reads the backend's address and key.
    TestHttp http{backend.url(), backend.anonKey()};
    TestBackend::Member shop;
    TestBackend::Member other;
    // Shared by the helpers that make up ids and never set back within a test, so ids of one kind
    // do not repeat.
    int counter = 0;
};

// Every case reads the same seeded week, as the reports change nothing that a later case depends
// on.
TEST_F(ReportAggregate, EachKeyGroupsTheShopsBillsByItsLocalDays)
{
    seedShop();
    struct Case
    {
        const char *name;
        std::string key;
        json from;
        json to;
        const char *expected;
    };
    // On 5 March the sale of 50.50 and the refund of 30.00 give a total of 20.50; tax is 5.00 less
    // 3.00, so sales are 18.50, and the refund still counts as a bill. Over the three days tea's
    // unit price weighs both prices by quantity: (2 x 27.00 + 3 x 15.17) / 5 = 19.902, which reads
    // 19.90. Cash is 100.00 less the 30.00 given back. Days and hours without bills have no row,
    // and an unknown key is an empty list, not an error.
    const Case cases[] = {
        {"5 March holds the bill two minutes after local midnight and the refund", "daily_sales_summary",
         "2026-03-05", "2026-03-05",
         R"([{"date":"2026-03-05","bills":2,"sales":18.5,"tax":2.0,"total":20.5}])"},
        {"three days", "daily_sales_summary", "2026-03-04", "2026-03-06",
         R"([{"date":"2026-03-04","bills":1,"sales":90.0,"tax":10.0,"total":100.0},
             {"date":"2026-03-05","bills":2,"sales":18.5,"tax":2.0,"total":20.5},
             {"date":"2026-03-06","bills":1,"sales":20.0,"tax":0.0,"total":20.0}])"},
        {"no bounds", "daily_sales_summary", nullptr, nullptr,
         R"([{"date":"2026-03-04","bills":1,"sales":90.0,"tax":10.0,"total":100.0},
             {"date":"2026-03-05","bills":2,"sales":18.5,"tax":2.0,"total":20.5},
             {"date":"2026-03-06","bills":1,"sales":20.0,"tax":0.0,"total":20.0}])"},
        {"only a start", "daily_sales_summary", "2026-03-06", nullptr,
         R"([{"date":"2026-03-06","bills":1,"sales":20.0,"tax":0.0,"total":20.0}])"},
        {"a day without bills", "daily_sales_summary", "2026-03-07", "2026-03-09", "[]"},
        {"hours of the local day", "hourly_sales", "2026-03-04", "2026-03-05",
         R"([{"hour":"00:00","bills":1,"total":50.5},{"hour":"09:00","bills":1,"total":-30.0},
             {"hour":"23:00","bills":1,"total":100.0}])"},
        {"the product's current category; refunds a row of their own", "sales_by_category", "2026-03-04",
         "2026-03-06",
         R"([{"category_id":"c0000000-0000-4000-8000-000000000001","category_name":"Drinks","qty":5.0,"total":110.5},
             {"category_id":null,"category_name":"Uncategorised","qty":2.0,"total":60.0,"row_kind":"uncategorised"},
             {"category_id":null,"category_name":"Refunds","qty":-1.0,"total":-30.0,"row_kind":"refunds"}])"},
        {"the refunded tea is a row of its own", "sales_by_product", "2026-03-05", "2026-03-05",
         R"([{"product_id":"a0000000-0000-4000-8000-000000000001","product_name":"Tea","qty":3.0,"unit_price":15.17,
              "tax":5.0,"total":50.5},
             {"product_id":null,"product_name":"Refunds","qty":-1.0,"unit_price":null,"tax":-3.0,"total":-30.0,"row_kind":"refunds"}])"},
        {"products, open items by the name they were sold under", "sales_by_product", "2026-03-04", "2026-03-06",
         R"([{"product_id":"a0000000-0000-4000-8000-000000000001","product_name":"Tea","qty":5.0,"unit_price":19.9,
              "tax":11.0,"total":110.5},
             {"product_id":"a0000000-0000-4000-8000-000000000002","product_name":"Cake","qty":1.0,"unit_price":36.0,
              "tax":4.0,"total":40.0},
             {"product_id":null,"product_name":"Gift wrap","qty":1.0,"unit_price":20.0,"tax":0.0,"total":20.0},
             {"product_id":null,"product_name":"Refunds","qty":-1.0,"unit_price":null,"tax":-3.0,"total":-30.0,"row_kind":"refunds"}])"},
        {"payment methods by their label", "sales_by_payment", "2026-03-04", "2026-03-06",
         R"([{"payment_method":"Cash","bills":2,"total":70.0},{"payment_method":"Card","bills":1,"total":50.5},
             {"payment_method":"UPI","bills":1,"total":20.0}])"},
        {"the sequence closed at 22:30 on 5 March", "closed_cash", "2026-03-05", "2026-03-05",
         R"([{"sequence_no":1,"opened_at_local":"2026-03-04T08:30:00+05:30",
              "closed_at_local":"2026-03-05T22:30:00+05:30","bills":3,"total":120.5}])"},
        {"no sequence closed on 6 March", "closed_cash", "2026-03-06", "2026-03-06", "[]"},
        {"one row per bill", "sales_log", "2026-03-05", "2026-03-05",
         R"([{"date_local":"2026-03-05T00:01:00+05:30","bill_no":2,"customer_name":null,"transaction_type":"sale",
              "tax":5.0,"total":50.5},
             {"date_local":"2026-03-05T09:30:00+05:30","bill_no":3,"customer_name":"Asha",
              "transaction_type":"Refund","tax":-3.0,"total":-30.0}])"},
        {"an unknown key", "weekly_magic", "2026-03-04", "2026-03-06", "[]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = run(c.key, c.from, c.to);
        // Stops the test here, since the body of a failed call is not the list that the comparison
        // below expects.
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        // An ordered_json object keeps its keys in sequence and compares them that way, so the
        // expected text fixes the order of the columns as well as their values.
        EXPECT_EQ(answer.json(), json::parse(c.expected));
    }
}

// The product report's unit price is what each unit was sold at, not the line
// amounts (each rounded to the cent) divided by the quantity: dates at 0.37 a kg,
// half a kilogram at a time (0.185, so 0.19 a line), read 0.38 that way. Whole
// days come from the running totals, the ends of a range from the bills: both
// ways give the same price.
TEST_F(ReportAggregate, TheUnitPriceIsThePriceTheGoodsWereSoldAt)
{
    // The zone decides which way a range is read. 5 March in Kolkata runs from 18:30 UTC to 18:30
    // UTC and holds no whole UTC day, while 4 to 6 March holds the whole UTC days 4 and 5 March.
    setTimeZone(shop.storeId, "Asia/Kolkata");
    struct Sold
    {
        const char *at;       // UTC
        const char *quantity; // kilograms
        double unitPrice;
        double total;
    };
    // The lines are what is stored, each as a bill of its own; qty, unitPrice and total are what
    // the single row of the answer must show.
    struct Case
    {
        const char *name;
        std::vector<Sold> lines;
        json from, to;
        double qty;
        double unitPrice;
        double total;
    };
    // In the mixed case 0.125 kg at 0.37 is 0.04625, stored as 0.05, so the row totals 0.24;
    // dividing that by 0.625 kg would read 0.38 instead of 0.37. The bill of 5 March lies in a
    // whole UTC day and that of 6 March in the cut end of the range. In the last case (0.37 +
    // 0.40) / 2 is 0.385, which reads 0.39.
    const Case cases[] = {
        {"half a kilogram, read from the bills", {{"2026-03-05T10:00:00.000+00:00", "0.5", 0.37, 0.19}},
         "2026-03-05", "2026-03-05", 0.5, 0.37, 0.19},
        {"half a kilogram on a whole day of the running totals", {{"2026-03-05T10:00:00.000+00:00", "0.5", 0.37, 0.19}},
         "2026-03-04", "2026-03-06", 0.5, 0.37, 0.19},
        {"both ways at once",
         {{"2026-03-05T10:00:00.000+00:00", "0.5", 0.37, 0.19}, {"2026-03-06T10:00:00.000+00:00", "0.125", 0.37, 0.05}},
         "2026-03-04", "2026-03-06", 0.625, 0.37, 0.24},
        {"three lines whose amounts each round up", 
         {{"2026-03-05T10:00:00.000+00:00", "0.5", 0.37, 0.19}, {"2026-03-05T11:00:00.000+00:00", "0.5", 0.37, 0.19},
          {"2026-03-05T12:00:00.000+00:00", "0.5", 0.37, 0.19}},
         "2026-03-05", "2026-03-05", 1.5, 0.37, 0.57},
        {"a new price halfway: what a kilogram fetched on average",
         {{"2026-03-05T10:00:00.000+00:00", "1", 0.37, 0.37}, {"2026-03-05T11:00:00.000+00:00", "1", 0.40, 0.40}},
         "2026-03-05", "2026-03-05", 2.0, 0.39, 0.77},
    };
    const std::string kDates = "a0000000-0000-4000-8000-0000000000d1";
    backend.sql("INSERT INTO products (id, store_id, name) VALUES (?, ?, 'Dates')", {kDates, shop.storeId});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The ranges of the cases overlap, so bills left from the case before would be counted
        // again. The product stays, as it is shared by all cases.
        backend.sql("DELETE FROM bills WHERE store_id = ?", {shop.storeId});
        for (const Sold &line : c.lines) {
            // The first eight characters make the invoice number: each its own.
            const std::string bill = std::to_string(10000000 + ++counter) + "-0000-4000-8000-0000000000b1";
            // The bill's total is exactly that of its one line, with no tax, so nothing is left
            // over for a row of discounts or rounding.
            addBill({bill, line.at, "sale", line.total, 0.0});
            addLine(bill, kDates, "Dates", line.quantity, line.unitPrice, 0.0, line.total);
        }
        const auto answer = run("sales_by_product", c.from, c.to);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        // One product, no refunds and no difference between bills and lines: a second row would
        // mean goods were split or an amount was misplaced.
        ASSERT_EQ(answer.json().size(), 1u) << answer.body.toStdString();
        const json row = answer.json()[0];
        EXPECT_EQ(row["qty"], c.qty);
        EXPECT_EQ(row["unit_price"], c.unitPrice);
        EXPECT_EQ(row["total"], c.total);
    }
}

// The log of many bills is written as text straight from its query; asked
// for shaped rows (here every row, by a filter) it is built as JSON rows. Both
// ways give the same rows, and the text is what those rows dump to.
TEST_F(ReportAggregate, TheLogWrittenAsTextIsTheLogAsRows)
{
    // The usual week supplies ordinary rows, a refund and a deleted bill next to the odd ones
    // added below.
    seedShop();
    // Bills whose fields take every way of being written.
    addBill({"b0000007-0000-4000-8000-000000000007", "2026-03-06T11:00:00.000+00:00", "sale", 1.005, -0.015, nullptr,
             "17", "Zoë \"the\" \\ baker\n"});
    // The type is in capitals and the total already negative, unlike the refund of the week. It
    // must come out as it is, not turned to a positive amount.
    addBill({"b0000008-0000-4000-8000-000000000008", "2026-03-06T11:00:00.000+00:00", "REFUND", -12345678.91, 0.0,
             nullptr, 2.5, nullptr});
    // Replaces the metadata that held 2.5 with text that is not JSON and removes the invoice
    // number too, so neither source of a bill number is left.
    backend.sql("UPDATE bills SET metadata = 'not json', invoice_number = NULL WHERE id = ?",
                {"b0000008-0000-4000-8000-000000000008"});
    // Covers a bill without a type, which both ways of writing the log have to render alike.
    backend.sql("UPDATE bills SET transaction_type = NULL WHERE id = ?", {"b0000006-0000-4000-8000-000000000006"});

    const auto asText = run("sales_log", "2026-03-01", "2026-03-31");
    // Each row has a total, so the filter drops none; it is there only to send the request down
    // the other path.
    const auto asRows = http.post(QString(kRpc) + "?total=not.is.null",
                                  json{{"p_store_id", shop.storeId}, {"p_template_key", "sales_log"},
                                       {"p_date_from", "2026-03-01"}, {"p_date_to", "2026-03-31"},
                                       {"p_filter", json::object()}});
    ASSERT_EQ(asText.status, 200) << asText.body.toStdString();
    ASSERT_EQ(asRows.status, 200) << asRows.body.toStdString();
    // Four bills of the week, without the deleted one and the other store's, and the two added
    // here.
    EXPECT_EQ(asText.json().size(), 6u);
    // Compares the parsed rows, including the order of their keys.
    EXPECT_EQ(asText.json(), asRows.json());
    // Parsing and dumping again must give back the same bytes, which pins down escapes, number
    // formats and the absence of spaces that a comparison of parsed values would miss.
    EXPECT_EQ(asText.body.toStdString(), asText.json().dump());
    // Of the two bills of 11:00, the refund first: the log orders one instant's bills as its index does.
    EXPECT_EQ(asText.json()[5]["customer_name"], "Zoë \"the\" \\ baker\n");
    // The metadata held the text "17", not a number, so the invoice number is shown in its place.
    EXPECT_EQ(asText.json()[5]["bill_no"], "INV-b0000007");
    // Neither a readable sequence number nor an invoice number: null, and the rest of the row is
    // still there.
    EXPECT_EQ(asText.json()[4]["bill_no"], nullptr);
    EXPECT_EQ(asText.json()[4]["total"], -12345678.91);
}

// A long log is read on several connections at once, a stretch of its range
// each: the text is the one a single reading writes (the log asked for as one
// page), byte for byte, across a daylight-saving change, bills sharing their
// instant, deleted bills, another store's bills and names that need escapes.
TEST_F(ReportAggregate, ALongLogReadInStretchesIsTheLogReadAtOnce)
{
    // London changes from UTC+0 to UTC+1 on 29 March 2026, so the offsets written in the log
    // differ between the early and the late part of the range.
    setTimeZone(shop.storeId, "Europe/London");
    // Bills i = 0, 1 and 2 share the first instant, and each further three come 311 seconds later.
    // Every 97th goes to the other store and every 41st is deleted. The last instant still in
    // March is 8600 x 311 seconds after the start, for i up to 25802, so the bills beyond that
    // fall on 1 April local time and test the end of the range. Of those 25803 bills, 24913 are
    // the shop's and not deleted.
    backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 25999) "
                "INSERT INTO bills (id, store_id, invoice_number, grand_total, total_tax, created_at, metadata, "
                "transaction_type, customer_name, is_deleted) "
                "SELECT printf('b0000000-0000-4000-8000-%012d', i), CASE WHEN i % 97 = 5 THEN ? ELSE ? END, "
                "'INV-' || i, 10 + (i % 89) * 0.35, (i % 7) * 0.25, "
                "strftime('%Y-%m-%dT%H:%M:%S.000+00:00', 1772323200 + (i / 3) * 311, 'unixepoch'), "
                "CASE WHEN i % 11 = 0 THEN 'not json' ELSE json_object('invoice_no_seq', i + 1) END, "
                "CASE WHEN i % 50 = 0 THEN 'refund' ELSE 'sale' END, "
                "CASE WHEN i % 3 = 0 THEN 'Customer \"' || (i % 400) || '\", \\ ب' END, "
                "CASE WHEN i % 41 = 0 THEN 1 ELSE 0 END FROM n",
                {other.storeId, shop.storeId});
    const json body{{"p_store_id", shop.storeId}, {"p_template_key", "sales_log"}, {"p_date_from", "2026-03-01"},
                    {"p_date_to", "2026-03-31"}, {"p_filter", json::object()}};
    const auto atOnce = http.post(kRpc, body);
    // The limit is above the number of bills seeded, so this one page holds the whole log.
    const auto onePage = http.post(QString(kRpc) + "?limit=30000&offset=0", body);
    ASSERT_EQ(atOnce.status, 200) << atOnce.body.left(300).toStdString();
    ASSERT_EQ(onePage.status, 200) << onePage.body.left(300).toStdString();
    const json rows = atOnce.json();
    EXPECT_GT(rows.size(), 24000u);
    // Bill 0 is deleted, as 0 % 41 is 0, but bills 1 and 2 share its instant, so the log still
    // begins at local midnight.
    EXPECT_EQ(rows.front()["date_local"], "2026-03-01T00:00:00+00:00");
    // 22:56:40 UTC in summer time. The next instant, 23:01:51 UTC, is already 1 April in London.
    EXPECT_EQ(rows.back()["date_local"], "2026-03-31T23:56:40+01:00");
    // A plain truth check, so a mismatch does not print both long bodies.
    EXPECT_TRUE(atOnce.body == onePage.body);
}

// The log read a page at a time, by limit and offset or by a Range header: every
// bill once and in the one order, even where many bills share their instant;
// the count and the totals of a range are those of all its pages.
TEST_F(ReportAggregate, TheLogIsReadAPageAtATimeAndAddsUpToItsTotals)
{
    // Adds four visible bills around the twelve below, so pages also cross from one instant to the
    // next.
    seedShop();
    // Twelve bills in two instants (the second one local midnight in Kolkata),
    // their ids not in the order they were written.
    const int order[] = {7, 3, 11, 1, 9, 5, 12, 2, 10, 4, 8, 6};
    // The first seven bills share 12:00 UTC and the other five 18:30 UTC, which is 00:00 on 6
    // March in Kolkata. The ids come from the shuffled list, so an order by id and the order of
    // writing differ. Bills 0, 5 and 10 are refunds.
    for (int i = 0; i < 12; ++i)
        addBill({"b10000" + std::to_string(10 + order[i]) + "-0000-4000-8000-000000000000",
                 i < 7 ? "2026-03-05T12:00:00.000+00:00" : "2026-03-05T18:30:00.000+00:00",
                 i % 5 == 0 ? "refund" : "sale", 10.0 + i * 0.35, i * 0.05, nullptr, 100 + i});
    // The log read in one go is the reference for what the pages must add up to.
    const json whole = run("sales_log", "2026-03-04", "2026-03-06").json();
    ASSERT_EQ(whole.size(), 16u); // and 4 of the shop's week
    // Asks for the same page in either of two ways, with count=exact so that the answer states the
    // full count next to the range.
    const auto page = [this](std::int64_t offset, std::int64_t size, bool byRange) {
        const json body{{"p_store_id", shop.storeId}, {"p_template_key", "sales_log"}, {"p_date_from", "2026-03-04"},
                        {"p_date_to", "2026-03-06"}, {"p_filter", json::object()}};
        QList<QPair<QByteArray, QByteArray>> headers{{"Prefer", "count=exact"}};
        // Both ends of a Range are included, hence the -1: offset 5 with size 5 asks for 5-9.
        if (byRange)
            headers.append({"Range", QByteArray::number(offset) + "-" + QByteArray::number(offset + size - 1)});
        const QString query = byRange ? QString() : QStringLiteral("?limit=%1&offset=%2").arg(size).arg(offset);
        return http.post(QString(kRpc) + query, body, headers);
    };
    // Size 1 cuts between bills that share an instant, 16 is exactly the whole log, and 50 reaches
    // past its end.
    for (const bool byRange : {false, true})
        for (const std::int64_t size : {1, 3, 5, 7, 16, 50}) {
            SCOPED_TRACE((byRange ? "Range header, pages of " : "limit and offset, pages of ") + std::to_string(size));
            json read = json::array();
            // The loop ends at the first empty page and not at a known count, so the page past the
            // end is requested and checked too.
            for (std::int64_t offset = 0;; offset += size) {
                const auto answer = page(offset, size, byRange);
                // The final page may be short: with size 7 the third page starts at 14 and ends at
                // 15, not 20.
                const std::int64_t last = std::min<std::int64_t>(offset + size, 16) - 1;
                // Only a first page that holds all 16 rows is answered with 200; a part, or an
                // empty page past the end, is 206.
                const bool all = offset == 0 && size >= 16;
                EXPECT_EQ(answer.status, all ? 200 : 206) << answer.body.toStdString();
                EXPECT_EQ(answer.header("Content-Range").toStdString(),
                          offset < 16 ? std::to_string(offset) + "-" + std::to_string(last) + "/16" : "*/16");
                const json rows = answer.json();
                // An error body would be an object; stopping here keeps its fields from being read
                // as rows.
                ASSERT_TRUE(rows.is_array()) << answer.body.toStdString();
                if (rows.empty())
                    break;
                for (const auto &row : rows)
                    read.push_back(row);
            }
            // Equality with the single reading rules out a bill repeated, skipped or moved where
            // one page meets the next.
            EXPECT_EQ(read, whole);
        }

    // Totals over ranges whose ends cut UTC days (Kolkata is 5:30 ahead) and over none.
    struct Span
    {
        json from;
        json to;
    };
    // A range of several days, one of a single day, one without bounds and one without bills,
    // where the count and both sums must be zero.
    for (const Span &span : {Span{"2026-03-04", "2026-03-06"}, Span{"2026-03-05", "2026-03-05"},
                             Span{nullptr, nullptr}, Span{"2026-03-07", "2026-03-09"}}) {
        SCOPED_TRACE(span.from.dump() + " to " + span.to.dump());
        const json rows = run("sales_log", span.from, span.to).json();
        // Adds in cents, so the expected sums carry no drift from adding binary fractions.
        orvek::Money tax, total;
        for (const auto &row : rows) {
            tax += orvek::Money::fromDouble(row["tax"].get<double>()).value();
            total += orvek::Money::fromDouble(row["total"].get<double>()).value();
        }
        const auto totals = http.post("/rest/v1/rpc/report_sales_log_totals",
                                      json{{"p_store_id", shop.storeId}, {"p_date_from", span.from},
                                           {"p_date_to", span.to}});
        ASSERT_EQ(totals.status, 200) << totals.body.toStdString();
        // Compared as a whole object, so an extra field or another order of fields fails too.
        EXPECT_EQ(totals.json(), (json{{"bills", rows.size()}, {"tax", tax.toDouble()}, {"total", total.toDouble()}}));
    }
}

// 0.1 has no exact binary form, and adding it ten thousand times as a double drifts away from
// 1000. In cents it is 10000 x 10 = 100000, exactly 1000.00, so the checks below can ask for
// equality without a tolerance.
TEST_F(ReportAggregate, MoneyIsSummedInCentsAndAnsweredAsReals)
{
    setTimeZone(shop.storeId, "Asia/Kolkata");
    backend.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                "INSERT INTO bills (id, store_id, grand_total, total_tax, created_at, transaction_type, is_deleted) "
                "SELECT printf('d0000000-0000-4000-8000-%012d', i), ?, 0.1, 0.01, "
                "'2026-03-05T06:00:00.000+00:00', 'sale', 0 FROM n",
                {shop.storeId});
    // One line per bill, its id made from the bill's rowid, with the same tax and total so that
    // the product report has to reach the same sum.
    backend.sql("INSERT INTO bill_line_items (id, bill_id, store_id, product_name, quantity, tax, total) "
                "SELECT printf('e0000000-0000-4000-8000-%012d', rowid), id, store_id, 'Sweet', '1', 0.01, 0.1 "
                "FROM bills WHERE store_id = ?",
                {shop.storeId});

    const json daily = run("daily_sales_summary", "2026-03-05", "2026-03-05").json();
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_EQ(daily[0]["total"].get<double>(), 1000.0);
    EXPECT_EQ(daily[0]["tax"].get<double>(), 100.0);
    // The total of 1000.00 less 100.00 tax.
    EXPECT_EQ(daily[0]["sales"].get<double>(), 900.0);
    EXPECT_EQ(daily[0]["bills"], 10000);
    // A JSON comparison takes 900 and 900.0 as equal; only the text shows that whole amounts are
    // still written with a decimal point while the count of bills is not.
    EXPECT_EQ(daily.dump(), R"([{"date":"2026-03-05","bills":10000,"sales":900.0,"tax":100.0,"total":1000.0}])");

    const json products = run("sales_by_product", "2026-03-05", "2026-03-05").json();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0]["total"].get<double>(), 1000.0);
    // The quantities are stored as the text '1', and their sum must still come out as a real
    // although it is whole.
    EXPECT_TRUE(products[0]["qty"].is_number_float()) << products.dump();
    EXPECT_EQ(products[0]["qty"].get<double>(), 10000.0);
}

// The totals are powers of two, so any sum tells which bills it holds: 14 can only be 2 + 4 + 8.
TEST_F(ReportAggregate, LocalDaysFollowDaylightSavingChanges)
{
    // New York moves from UTC-5 to UTC-4 at 02:00 on 8 March 2026.
    setTimeZone(shop.storeId, "America/New_York");
    // 23:59 on 7 March at UTC-5, the last minute before the day under test.
    addBill({"f0000001-0000-4000-8000-000000000001", "2026-03-08T04:59:00.000+00:00", "sale", 1.0, 0.0, nullptr, 1});
    // 01:30 at UTC-5, half an hour before the clocks change.
    addBill({"f0000002-0000-4000-8000-000000000002", "2026-03-08T06:30:00.000+00:00", "sale", 2.0, 0.0, nullptr, 2});
    // One hour later in UTC but 03:30 on the clock, now at UTC-4.
    addBill({"f0000003-0000-4000-8000-000000000003", "2026-03-08T07:30:00.000+00:00", "sale", 4.0, 0.0, nullptr, 3});
    // 23:30 on 8 March at UTC-4. The UTC date is already 9 March.
    addBill({"f0000004-0000-4000-8000-000000000004", "2026-03-09T03:30:00.000+00:00", "sale", 8.0, 0.0, nullptr, 4});
    // Exactly local midnight of 9 March at UTC-4. A fixed offset of five hours would put it at
    // 23:00 on 8 March.
    addBill({"f0000005-0000-4000-8000-000000000005", "2026-03-09T04:00:00.000+00:00", "sale", 16.0, 0.0, nullptr, 5});

    const json log = run("sales_log", "2026-03-08", "2026-03-08").json();
    std::vector<std::string> times;
    for (const auto &row : log)
        times.push_back(row["date_local"]);
    // The offset is written per bill, so both appear within one day's log.
    EXPECT_EQ(times, (std::vector<std::string>{"2026-03-08T01:30:00-05:00", "2026-03-08T03:30:00-04:00",
                                               "2026-03-08T23:30:00-04:00"}));
    // There is no 02:00 row, as that hour did not exist on this day.
    EXPECT_EQ(run("hourly_sales", "2026-03-08", "2026-03-08").json(),
              json::parse(R"([{"hour":"01:00","bills":1,"total":2.0},{"hour":"03:00","bills":1,"total":4.0},
                              {"hour":"23:00","bills":1,"total":8.0}])"));
    // The middle day is 23 hours long; both of its neighbours must still get their own bill and no
    // other.
    EXPECT_EQ(run("daily_sales_summary", "2026-03-07", "2026-03-09").json(),
              json::parse(R"([{"date":"2026-03-07","bills":1,"sales":1.0,"tax":0.0,"total":1.0},
                              {"date":"2026-03-08","bills":3,"sales":14.0,"tax":0.0,"total":14.0},
                              {"date":"2026-03-09","bills":1,"sales":16.0,"tax":0.0,"total":16.0}])"));
}

// No zone is set here. The two bills lie one minute apart across UTC midnight, which any other
// zone's day would not separate in this place.
TEST_F(ReportAggregate, AStoreWithoutATimeZoneCountsUtcDays)
{
    addBill({"f0000001-0000-4000-8000-000000000001", "2026-03-04T23:59:00.000+00:00", "sale", 1.0});
    // Exactly at the start of the day, which belongs to the day.
    addBill({"f0000002-0000-4000-8000-000000000002", "2026-03-05T00:00:00.000+00:00", "sale", 2.0});
    // The first row is the midnight bill, so the one of 23:59 was left to the day before.
    EXPECT_EQ(run("sales_log", "2026-03-05", "2026-03-05").json()[0]["date_local"], "2026-03-05T00:00:00+00:00");
    EXPECT_EQ(run("daily_sales_summary", "2026-03-05", "2026-03-05").json().size(), 1u);
}

// Each case changes one thing about a request that is otherwise good, so the code in the answer
// can be put down to that change.
TEST_F(ReportAggregate, RefusesOtherStoresCallersAndBadDates)
{
    seedShop();
    struct Case
    {
        const char *name;
        json body;
        bool anonymous;
        int status;
        const char *code;
    };
    const json base{{"p_store_id", shop.storeId}, {"p_template_key", "daily_sales_summary"},
                    {"p_date_from", "2026-03-04"}, {"p_date_to", "2026-03-06"}, {"p_filter", json::object()}};
    // Works on a copy, so base stays good for the next case.
    const auto with = [&](const char *key, json value) {
        json body = base;
        body[key] = std::move(value);
        return body;
    };
    // The same code 42501 comes with 401 when nobody is signed in and with 403 when the caller is
    // known but the store is not theirs. 30 February has the right form but is no day, and is
    // refused like a wrongly written one with 22007; two real days in the wrong order get 22023.
    const Case cases[] = {
        {"another store's id", with("p_store_id", other.storeId), false, 403, "42501"},
        {"no session", base, true, 401, "42501"},
        {"no such day", with("p_date_from", "2026-02-30"), false, 400, "22007"},
        {"day first", with("p_date_to", "05/03/2026"), false, 400, "22007"},
        {"a date-time", with("p_date_to", "2026-03-05T00:00:00"), false, 400, "22007"},
        // The dates are declared text parameters, so a number is refused before the day is read.
        {"a number", with("p_date_from", 20260305), false, 400, "22P02"},
        {"start after end", with("p_date_from", "2026-03-07"), false, 400, "22023"},
        {"a key that is not a text", with("p_template_key", 7), false, 400, "22P02"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anonymous)
            http.clearToken();
        const auto answer = http.post(kRpc, c.body);
        // Done after each case, so the one without a session does not leave the following ones
        // signed out.
        http.setToken(QString::fromStdString(shop.accessToken));
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        EXPECT_EQ(answer.json().value("code", ""), c.code) << answer.body.toStdString();
    }
    // The other store's member sees only its own bill, whatever store id the shop's would name.
    TestHttp asOther(backend.url(), backend.anonKey());
    asOther.setToken(QString::fromStdString(other.accessToken));
    // A null store id leaves the choice to the server, which is expected to take the caller's own
    // store.
    const auto theirs = asOther.post(kRpc, with("p_store_id", nullptr));
    ASSERT_EQ(theirs.status, 200);
    // That store has no time zone set, so 05:00 UTC counts on 5 March: 77.00 with 7.00 tax leaves
    // 70.00 of sales.
    EXPECT_EQ(theirs.json(), json::parse(R"([{"date":"2026-03-05","bills":1,"sales":70.0,"tax":7.0,"total":77.0}])"));
}

// Either of the two viewing permissions is enough on its own; permissions to export or run reports
// do not include viewing.
TEST_F(ReportAggregate, TheCallerNeedsToViewReportsOrCharts)
{
    seedShop();
    struct Case
    {
        const char *name;
        std::vector<std::string> codes;
        int status;
    };
    const Case cases[] = {
        {"a cashier", {"pos.sale"}, 403},
        {"reports", {"reports.view"}, 200},
        {"charts", {"charts.view"}, 200},
        {"exporting without viewing", {"reports.export", "charts.export", "reports.run"}, 403},
        {"no role at all", {}, 403},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list of codes makes a member with an empty role id, and not one whose role
        // grants nothing.
        const auto staff = backend.addMember(shop, c.codes.empty() ? std::string() : makeRole(backend, shop.storeId, c.codes));
        const auto answer = backend.clientFor(staff)->post(
            kRpc, json{{"p_store_id", shop.storeId}, {"p_template_key", "daily_sales_summary"},
                       {"p_date_from", "2026-03-04"}, {"p_date_to", "2026-03-04"}, {"p_filter", json::object()}});
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        // 4 March holds a single bill of the week, so a permitted caller gets one day and not
        // merely an empty success.
        if (c.status == 200)
            EXPECT_EQ(answer.json().size(), 1u);
    }
}

// The shop adds no templates of its own, so what is read here was in the backend from its
// creation.
TEST_F(ReportAggregate, TemplatesAreSeededForEverySignedInCaller)
{
    const auto rows = http.get("/rest/v1/report_templates?select=key,name,default_config&order=name.asc");
    ASSERT_EQ(rows.status, 200) << rows.body.toStdString();
    // A map sorts by key, so the comparison checks that the set is complete, with nothing extra,
    // whatever order the rows came in.
    std::map<std::string, std::string> names;
    for (const auto &row : rows.json())
        names[row["key"]] = row["name"];
    EXPECT_EQ(names, (std::map<std::string, std::string>{{"closed_cash", "Closed Cash"},
                                                         {"daily_sales_summary", "Daily Sales Summary"},
                                                         {"hourly_sales", "Hourly Sales"},
                                                         {"sales_by_category", "Sales by Category"},
                                                         {"sales_by_payment", "Sales by Payment Method"},
                                                         {"sales_by_product", "Sales by Product"},
                                                         {"sales_log", "Sales Log"}}));
    // Row 0 is the closed cash report because the request orders by name.
    EXPECT_EQ(rows.json()[0]["default_config"]["columns"][0], (json{{"field", "opened_at_local"}, {"label", "Opened At"}}));
    // Nobody writes the catalogue over REST.
    EXPECT_NE(http.post("/rest/v1/report_templates", json{{"key", "mine"}, {"name", "Mine"}}).status, 201);
    // Without a session the rows are hidden and not refused: the answer is an empty list.
    http.clearToken();
    EXPECT_EQ(http.get("/rest/v1/report_templates?select=key").json(), json::array());
}

} // namespace
