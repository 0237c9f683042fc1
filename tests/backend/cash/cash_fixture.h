#pragma once

#include "support/cash_seed.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"


#include <gtest/gtest.h>

#include <memory>

namespace orvek::test {

// A store set up as sign-up leaves it (payment methods, its drawer, roles), with
// its owner signed in, and bills seeded straight into its cash sequences.
class CashFixture : public ::testing::Test
{
protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override
    {
        shop = backend.createStoreWithMember("Corner Shop");
        setUpStore(shop.storeId);
        http = backend.clientFor(shop);
    }

    void setUpStore(const std::string &storeId) { setUpStoreForCash(backend, storeId); }

    // The open sequence's summary (opening it when none is).
    Json summary(const Json &sequenceId = nullptr, TestHttp *as = nullptr)
    {
        const HttpResult answer =
            (as ? *as : *http).post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", sequenceId}});
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json();
    }

    using Paid = SeededPayment;

    std::string seedBill(const Json &sequenceId, const std::vector<Paid> &lines, const std::string &type = "sale",
                         const std::string &createdAt = "2026-03-05T10:00:00.000+00:00", std::string storeId = {})
    {
        return seedCashBill(backend, storeId.empty() ? shop.storeId : storeId, sequenceId, lines, type, createdAt);
    }

    static Paid cash(double amount) { return cashPaid(amount); }
    static Paid card(double amount) { return cardPaid(amount); }

    // The "by_method" row of a method id, the "TOTAL" row for "TOTAL".
    static Json methodRow(const Json &summary, const std::string &methodId)
    {
        for (const auto &row : summary["by_method"]) {
            if (methodId == "TOTAL" ? row["method"] == "TOTAL" : row.value("method_id", Json()) == methodId)
                return row;
        }
        return Json();
    }

    Json closeBody(const Json &sequenceId, double declaredCash)
    {
        return Json{{"p_sequence_id", sequenceId},
                    {"p_declared_methods", Json::array({{{"method_id", kCashMethod}, {"code", "cash"},
                                                         {"declared_amount", declaredCash}}})},
                    {"p_is_blind", false},
                    {"p_notes", ""},
                    {"p_counts", Json::array()},
                    {"p_closing_terminal", nullptr}};
    }

    std::int64_t count(const std::string &sql, const std::vector<Json> &args = {})
    {
        return backend.sql(sql, args).front()["n"].get<std::int64_t>();
    }

    // A member of the store whose role grants only these codes.
    std::unique_ptr<TestHttp> memberWith(const std::vector<std::string> &granted)
    {
        const auto member = backend.addMember(shop, makeRole(backend, shop.storeId, granted));
        return backend.clientFor(member);
    }

    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
};

} // namespace orvek::test
