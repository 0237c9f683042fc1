// Server functions and procedures read their bodies strictly: text that is
// not JSON, JSON cut short, or JSON that is not an object is refused with 400
// before the handler runs, so nothing is stored and no number is taken.
#include "support/test_backend.h"
#include "support/test_http.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Posts each broken body to each listed endpoint and compares three things: the status, the error
// code and a row count of the tables taken before and after the call. SetUp signs a member of a
// fresh store in, so a refusal comes from the body and not from a missing session. The broken
// bodies go out as raw bytes through request, while well-formed JSON with wrong arguments goes
// through post. The last test marks the boundary: a body of no bytes is accepted.
class StrictBodies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Shop A");
        http = backend.clientFor(shop);
    }

    // Everything a refused call could have left behind.
    std::string snapshot()
    {
        // One line per table, so a failed comparison prints both texts and the differing line
        // names the table that gained or lost rows.
        std::string out;
        for (const char *table : {"bills", "bill_line_items", "payments", "invoice_counters", "cash_sequences",
                                  "kot_logs", "stores", "store_members", "doc_number_counters", "auth_otps"})
            out += std::string(table) + " "
                   + backend.sql(std::string("SELECT COUNT(*) AS n FROM ") + table).front()["n"].dump() + "\n";
        return out;
    }

    // Members are destroyed in reverse order, so the client goes before the backend it talks to.
    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
};

// The first three do not parse at all; the last three are valid JSON whose top level is a list, a
// string and null, so a check that only parses would let them through.
const std::vector<std::pair<const char *, QByteArray>> kBrokenBodies = {
    {"not JSON", "store_id=1&items=2"},
    {"cut short", R"({"store_id": "x", "items": [{"product_name": "Tea", "quantity": 1)"},
    {"an open brace", "{"},
    {"a list", R"([{"items": []}])"},
    {"a text", R"("create")"},
    {"null", "null"},
};

TEST_F(StrictBodies, EveryServerFunctionRefusesABodyThatIsNotAJsonObject)
{
    const char *functions[] = {"create_bill_and_render", "render_print_v2", "kot_and_render", "login_with_pin",
                               "send_otp", "get_store", "send_signup_otp", "verify_otp", "onboard_new_store",
                               "send_reset_otp", "verify_reset_otp", "resetPin", "delete_account"};
    for (const char *function : functions) {
        for (const auto &[what, body] : kBrokenBodies) {
            SCOPED_TRACE(std::string(function) + ": " + what);
            // Taken anew for each body, so a row left by one call is not blamed on the next.
            const std::string before = snapshot();
            const auto r = http->request("POST", QString("/functions/v1/") + function, body);
            EXPECT_EQ(r.status, 400) << r.body.toStdString();
            EXPECT_EQ(r.json().value("code", ""), "PGRST102") << r.body.toStdString();
            EXPECT_EQ(snapshot(), before);
        }
    }
}

TEST_F(StrictBodies, EveryProcedureRefusesABodyThatIsNotAJsonObject)
{
    const char *procedures[] = {"rpc_cash_sequence_summary", "api_get_print_payload", "rpc_next_doc_number",
                                "get_store_sale_payment_methods", "get_store_refund_payment_methods",
                                "fn_loyalty_calc_points"};
    for (const char *procedure : procedures) {
        for (const auto &[what, body] : kBrokenBodies) {
            SCOPED_TRACE(std::string(procedure) + ": " + what);
            const std::string before = snapshot();
            const auto r = http->request("POST", QString("/rest/v1/rpc/") + procedure, body);
            EXPECT_EQ(r.status, 400) << r.body.toStdString();
            EXPECT_EQ(r.json().value("code", ""), "PGRST102") << r.body.toStdString();
            EXPECT_EQ(snapshot(), before);
        }
        // An argument the procedure does not take, or of the wrong type.
        const std::string before = snapshot();
        // Here the body is a proper object, but no procedure matches its argument names, so the
        // answer is 404 "not found" and not 400.
        auto r = http->post(QString("/rest/v1/rpc/") + procedure, {{"p_unknown", 1}});
        EXPECT_EQ(r.status, 404) << procedure << " " << r.body.toStdString();
        EXPECT_EQ(r.json().value("code", ""), "PGRST202") << procedure;
        EXPECT_EQ(snapshot(), before) << procedure;
    }
    // These names are ones the procedures do take: the expected code is 22P02, a value that cannot
    // be read as its type, and not PGRST202 as for an unknown name.
    const std::vector<std::pair<const char *, json>> mistyped = {
        {"fn_loyalty_calc_points", {{"p_amount", "lots"}}},
        {"fn_loyalty_calc_points", {{"p_store_id", "not-a-uuid"}}},
        {"rpc_cash_sequence_summary", {{"p_sequence_id", 42}}},
        {"rpc_next_doc_number", {{"p_kind", 5}}},
    };
    for (const auto &[procedure, body] : mistyped) {
        SCOPED_TRACE(std::string(procedure) + " " + body.dump());
        const auto r = http->post(QString("/rest/v1/rpc/") + procedure, body);
        EXPECT_EQ(r.status, 400) << r.body.toStdString();
        EXPECT_EQ(r.json().value("code", ""), "22P02") << r.body.toStdString();
    }
}

TEST_F(StrictBodies, AnEmptyBodyIsNoArguments)
{
    // Zero bytes differ from the broken "{" above: they stand for a call that passes nothing.
    EXPECT_EQ(http->request("POST", "/rest/v1/rpc/get_store_sale_payment_methods", "").status, 200);
    const auto r = http->request("GET", "/functions/v1/get_store", "");
    EXPECT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(r.json()["store"]["id"], shop.storeId);
}

} // namespace
