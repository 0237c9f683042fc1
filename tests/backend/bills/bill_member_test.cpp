// Whose bill it is: every member of a store signs in with the store's phone, so the
// bill's "user_id" is the same for all of them. The bill keeps the member the
// session names: the one who rang it up, kept through an edit; a refund keeps who
// gave the money back. The receipt names them.
#include "bill_fixture.h"

#include "support/signin_seed.h"

using namespace orvek::test;

namespace {

class BillMember : public BillFixture
{
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        // Kiran signs in with the store's phone, as every member does: the same user.
        kiran = backend.addMember(shop, makeRole(backend, shop.storeId,
                                                 {"pos.sale", "pos.invoice.edit", "pos.refund_invoice"}));
        backend.sql("UPDATE store_members SET display_name = 'Kiran', user_id = ?, phone = ? WHERE id = ?",
                    {shop.userId, shop.phone, kiran.memberId});
        const auto session =
            backend.issueSession({shop.userId, shop.phone, kiran.memberId, shop.storeId, kiran.roleId});
        kiranHttp = std::make_unique<TestHttp>(backend.url(), backend.anonKey());
        kiranHttp->setToken(QString::fromStdString(session.accessToken));
    }

    Json as(TestHttp &who, const Json &body)
    {
        const HttpResult answer = who.post("/functions/v1/create_bill_and_render", body);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json();
    }

    Json storedMember(const Json &billId)
    {
        return backend.sql("SELECT member_id FROM bills WHERE id = ?", {billId}).front()["member_id"];
    }

    static Json tea() { return Json::array({item(kTea, "Masala Tea", 2, 10.0)}); }

    TestBackend::Member kiran;
    std::unique_ptr<TestHttp> kiranHttp;
};

TEST_F(BillMember, TheBillNamesTheMemberWhoRangItUp)
{
    EXPECT_EQ(backend.sql("SELECT user_id FROM store_members WHERE id = ?", {kiran.memberId})[0]["user_id"], shop.userId)
        << "the owner and the cashier share the phone's user";

    // Kiran's sale, with a body that names the owner as its member: the session decides.
    Json sale = saleBody(tea(), 20.0, 0.0);
    sale["bill"]["member_id"] = shop.memberId;
    sale["member_id"] = shop.memberId;
    const Json sold = as(*kiranHttp, sale);
    const Json saleId = sold["result"]["bill_id"];
    EXPECT_EQ(storedMember(saleId), kiran.memberId);
    EXPECT_NE(sold["preview"].get<std::string>().find("Cashier: Kiran"), std::string::npos) << sold["preview"];

    const Json ownerSale = as(*http, saleBody(tea(), 20.0, 0.0));
    EXPECT_EQ(storedMember(ownerSale["result"]["bill_id"]), shop.memberId);
    EXPECT_NE(ownerSale["preview"].get<std::string>().find("Cashier: Corner Shop owner"), std::string::npos);

    // The owner edits Kiran's bill: it stays Kiran's, on the paper too.
    Json edit = saleBody(Json::array({item(kTea, "Masala Tea", 3, 10.0)}), 30.0, 0.0);
    edit["existing_bill_id"] = saleId;
    edit["bill"]["metadata"] = Json::object();
    const Json edited = as(*http, edit);
    EXPECT_EQ(storedMember(saleId), kiran.memberId);
    EXPECT_NE(edited["preview"].get<std::string>().find("Cashier: Kiran"), std::string::npos);

    // The owner gives one tea back: the refund is the owner's.
    const Json refund = as(*http, refundBody(saleId, Json::array({item(kTea, "Masala Tea", 1, 10.0)}), 10.0, 0.0));
    EXPECT_EQ(storedMember(refund["result"]["bill_id"]), shop.memberId);
    EXPECT_EQ(storedMember(saleId), kiran.memberId);

    // The reprint names whoever the bill keeps.
    const HttpResult reprint = http->post("/functions/v1/render_bill_by_id", Json{{"bill_id", saleId}});
    ASSERT_EQ(reprint.status, 200) << reprint.body.toStdString();
    EXPECT_NE(reprint.json()["preview"].get<std::string>().find("Cashier: Kiran"), std::string::npos);
}

// A bill stored before bills kept their member, or one whose member has since been
// removed, prints without a cashier line, and an edit leaves it without a member.
TEST_F(BillMember, ABillWithoutAKnownMemberPrintsWithoutACashier)
{
    const Json saleId = as(*kiranHttp, saleBody(tea(), 20.0, 0.0))["result"]["bill_id"];
    backend.sql("DELETE FROM store_members WHERE id = ?", {kiran.memberId});
    const HttpResult reprint = http->post("/functions/v1/render_bill_by_id", Json{{"bill_id", saleId}});
    ASSERT_EQ(reprint.status, 200) << reprint.body.toStdString();
    EXPECT_EQ(reprint.json()["preview"].get<std::string>().find("Cashier:"), std::string::npos);
    EXPECT_EQ(storedMember(saleId), kiran.memberId) << "the bill keeps who rang it up";

    backend.sql("UPDATE bills SET member_id = NULL WHERE id = ?", {saleId});
    Json edit = saleBody(Json::array({item(kTea, "Masala Tea", 3, 10.0)}), 30.0, 0.0);
    edit["existing_bill_id"] = saleId;
    edit["bill"]["metadata"] = Json::object();
    const Json edited = as(*http, edit);
    EXPECT_TRUE(storedMember(saleId).is_null()) << "an edit does not make the editor its member";
    EXPECT_EQ(edited["preview"].get<std::string>().find("Cashier:"), std::string::npos);
}

} // namespace
