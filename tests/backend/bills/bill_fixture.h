/*
 * Bill requests are built as JSON, posted to a backend that belongs to the running test, and their
 * effects read back through SQL. A sale body is the base: a refund body is a sale body with a few
 * fields changed, and a further variant overwrites the total and payments so that a test can send
 * figures that disagree. Posting either hands back the raw answer or also expects a 200. SetUp
 * must run before a body is built, since the store id comes from the member it creates.
 */
#pragma once

#include "support/test_backend.h"
#include "support/test_http.h"

#include <gtest/gtest.h>

#include <memory>

namespace orvek::test {

using Json = nlohmann::ordered_json;

// Product ids of bill lines: a bill keeps them as given, no product row has to exist.
inline constexpr const char *kTea = "0b5e6a4c-1111-4a7e-9a0a-000000000001";
inline constexpr const char *kRice = "0b5e6a4c-1111-4a7e-9a0a-000000000002";

// A store with one signed-in member and helpers that build the bodies the
// checkout sends to "create_bill_and_render".
class BillFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Corner Shop");
        http = std::make_unique<TestHttp>(backend.url(), backend.anonKey());
        http->setToken(QString::fromStdString(shop.accessToken));
    }

    static Json item(const Json &productId, const std::string &name, Json quantity, double price, double tax = 0.0)
    {
        // The JSON type of the quantity decides the unit: 3 is sold as "qty", while 0.75 is "kg"
        // and marked as scaled. A whole weight must therefore be passed as 2.0, not 2. A tax of
        // zero goes out as a number and any other as text, such as "1.50".
        return {{"product_id", productId}, {"quantity", quantity}, {"unit_price", price},
                {"tax", tax == 0.0 ? Json(0.0) : Json(formatMoney(tax))}, {"discount", 0.0},
                {"product_name", name}, {"cost", price}, {"send_to_kitchen", false},
                {"metadata", {{"unit", quantity.is_number_integer() ? "qty" : "kg"}, {"price", price},
                              {"tax_id", ""}, {"is_scaled", !quantity.is_number_integer()}, {"note", nullptr},
                              {"portion_type_id", ""}, {"price_list_id", ""}, {"table_name", "-"}}}};
    }

    static Json cash(double paid, double tendered = -1)
    {
        // A negative tendered amount stands for exact payment, so the change is 0. With 86.50 paid
        // and 100.00 tendered, the change is 13.50. The line number is fixed at 1, so a second
        // payment line needs its own.
        const double given = tendered < 0 ? paid : tendered;
        return {{"line_no", 1}, {"method_id", "m-cash"}, {"method_code", "cash"}, {"method_name", "Cash"},
                {"paid_amount", paid},
                {"details", {{"tendered_amount", given}, {"change_amount", given - paid}, {"denominations", Json::array()}}}};
    }

    static std::string formatMoney(double value)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        return buffer;
    }

    // A sale of the items, paid in full by the lines (cash for the total when none given).
    Json saleBody(const Json &items, double subtotal, double tax, Json lines = nullptr, double discount = 0.0)
    {
        // Computed from the arguments alone: it is neither checked against the items nor raised to
        // 0. A subtotal of 20 with a tax of 1 and a discount of 30 gives -9, so a test that wants
        // 0 has to overwrite the grand total.
        const double total = subtotal - discount + tax;
        if (lines.is_null())
            lines = Json::array({cash(total)});
        // Summed from the lines and not copied from the total, so lines that pay too much or too
        // little are sent as such.
        double paid = 0;
        for (const auto &line : lines)
            paid += line["paid_amount"].get<double>();
        return {{"store_id", shop.storeId}, {"print_mode", {"print"}}, {"printer_kind", "bill"}, {"printer_version", 2},
                {"printer_overrides", nullptr},
                {"bill", {{"bill_date", "2026-03-05T10:15:00.000+05:30"}, {"grand_total", total}, {"total_tax", tax},
                          {"bill_discount", discount}, {"total_discount", discount}, {"subtotal", subtotal},
                          {"notes", ""}}},
                {"items", items},
                {"payments", {{"total_paid_amount", paid}, {"round_off_amount", 0}, {"lines", lines}}}};
    }

    Json refundBody(const std::string &billId, const Json &items, double subtotal, double tax)
    {
        // Refund amounts stay positive as in a sale, and no discount is passed; the reference to
        // the original bill and the printer kind mark the body as a refund.
        Json body = saleBody(items, subtotal, tax);
        body["printer_kind"] = "refund";
        body["refund_of_bill_id"] = billId;
        body["bill"]["metadata"] = Json::object();
        body["bill"]["notes"] = "damaged";
        return body;
    }

    // A refund of the bill whose header and payments are written as given (cash
    // for its total when no lines are).
    Json refundFor(const std::string &billId, const Json &items, double subtotal, double tax, double total,
                   Json lines = nullptr)
    {
        Json body = refundBody(billId, items, subtotal, tax);
        // Subtotal and tax stay as passed, so a share of the original discount shows only in the
        // total: 20.00 and 1.00 of tax with a total of 19.00 keeps back 2.00.
        body["bill"]["grand_total"] = total;
        if (lines.is_null())
            lines = Json::array({cash(total)});
        double paid = 0;
        for (const auto &line : lines)
            paid += line["paid_amount"].get<double>();
        // The payments are replaced whole, since those built above cover subtotal plus tax, 21.00
        // in that example, and not the total given here.
        body["payments"] = {{"total_paid_amount", paid}, {"round_off_amount", 0}, {"lines", lines}};
        return body;
    }

    HttpResult call(const Json &body) { return http->post("/functions/v1/create_bill_and_render", body); }

    Json createOk(const Json &body)
    {
        const HttpResult answer = call(body);
        // An ASSERT would not compile in a function that returns a value. A failure is recorded
        // and the test goes on with whatever the answer holds.
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json();
    }

    // Every row a bill request may write, to prove a refused one wrote nothing.
    std::string snapshot()
    {
        // The invoice counters are included, so a refused request that used up a number would show
        // as well.
        std::string out;
        for (const char *table : {"bills", "bill_line_items", "payments", "invoice_counters", "cash_sequences"})
            for (const auto &row : backend.sql(std::string("SELECT * FROM ") + table + " ORDER BY rowid"))
                out += row.dump() + "\n";
        return out;
    }

    int64_t count(const std::string &table)
    {
        // COUNT yields one row even for an empty table, so front() is valid. The table name is
        // joined into the SQL as it stands, so pass fixed names only.
        return backend.sql("SELECT COUNT(*) AS n FROM " + table).front()["n"].get<int64_t>();
    }

    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
};

} // namespace orvek::test
