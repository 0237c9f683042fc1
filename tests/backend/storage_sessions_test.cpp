// Storage holds a session to the same end as REST: a token whose session has
// ended uploads, lists and removes nothing; and removing a picture needs what
// uploading it needs.
#include "member_fixture.h"
#include "support/signin_seed.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

const QByteArray kPicture = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

class StorageSessions : public MemberFixture
{
protected:
    HttpResult upload(TestHttp &as, const QString &path)
    {
        return as.request("POST", "/storage/v1/object/" + path, kPicture, {{"Content-Type", "image/png"}});
    }
    HttpResult list(TestHttp &as, const std::string &bucket, const std::string &prefix)
    {
        return as.request("POST", QString::fromStdString("/storage/v1/object/list/" + bucket),
                          QByteArray::fromStdString(json{{"prefix", prefix}}.dump()));
    }
    HttpResult remove(TestHttp &as, const std::string &bucket, const std::string &path)
    {
        return as.request("DELETE", QString::fromStdString("/storage/v1/object/" + bucket),
                          QByteArray::fromStdString(json{{"prefixes", {path}}}.dump()));
    }
    bool stored(const QString &path) { return http->get("/storage/v1/object/" + path).status == 200; }
};

TEST_F(StorageSessions, AnEndedSessionUploadsListsAndRemovesNothing)
{
    const std::string store = shop.storeId;
    const QString kept = QString::fromStdString("store-assets/" + store + "/kept.png");
    ASSERT_EQ(upload(*http, kept).status, 200);

    struct Case
    {
        const char *name;
        std::function<void(const TestBackend::Member &)> end;
    };
    const std::vector<Case> cases = {
        {"signed out",
         [&](const TestBackend::Member &member) {
             ASSERT_EQ(backend.clientFor(member)->post("/auth/v1/logout", json::object()).status, 204);
         }},
        {"deactivated",
         [&](const TestBackend::Member &member) {
             ASSERT_EQ(http->post("/functions/v1/update_member_info", {{"member_id", member.memberId},
                                                                       {"display_name", "Staff"},
                                                                       {"store_role_id", member.roleId},
                                                                       {"code", ""},
                                                                       {"is_active", false}})
                           .status,
                       200);
         }},
        {"removed",
         [&](const TestBackend::Member &member) {
             ASSERT_EQ(http->del(QString::fromStdString("/rest/v1/store_members?id=eq." + member.memberId)).status, 204);
         }},
        {"given a new PIN",
         [&](const TestBackend::Member &member) {
             ASSERT_EQ(http->post("/functions/v1/update_member_pin", {{"member_id", member.memberId}, {"pin", "646464"}})
                           .status,
                       200);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto staff = backend.addMember(shop, makeRole(backend, store, {"catalog.product.edit"}));
        auto client = backend.clientFor(staff);
        const QString picture = QString::fromStdString("product-assets/" + store + "/" + c.name + ".png");
        ASSERT_EQ(upload(*client, picture).status, 200) << "the session stands until it ends";
        c.end(staff);

        const QString another = QString::fromStdString("store-assets/" + store + "/after.png");
        for (const HttpResult &refused : {upload(*client, another), list(*client, "store-assets", store),
                                          remove(*client, "store-assets", store + "/kept.png"),
                                          remove(*client, "product-assets", picture.mid(15).toStdString())}) {
            EXPECT_EQ(refused.status, 401) << refused.body.toStdString();
            EXPECT_TRUE(refused.body.toLower().contains("unauthorized")) << "so the client renews, which fails too";
        }
        EXPECT_FALSE(stored(another));
        EXPECT_TRUE(stored(kept));
        EXPECT_TRUE(stored(picture));
    }
}

TEST_F(StorageSessions, RemovingAPictureNeedsWhatUploadingItNeeds)
{
    const std::string store = shop.storeId;
    const struct
    {
        const char *granted;
        const char *bucket;
        int status;
    } cases[] = {{"pos.sale", "product-assets", 403},
                 {"catalog.product.view", "product-assets", 403},
                 {"catalog.product.edit", "product-assets", 200},
                 {"catalog.product.create", "product-assets", 200},
                 {"pos.sale", "store-assets", 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.granted) + " in " + c.bucket);
        const std::string path = store + "/" + c.granted + ".png";
        const QString address = QString::fromStdString(std::string(c.bucket) + "/" + path);
        ASSERT_EQ(upload(*http, address).status, 200);
        auto staff = backend.clientFor(backend.addMember(shop, makeRole(backend, store, {c.granted})));
        const HttpResult answer = remove(*staff, c.bucket, path);
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        EXPECT_EQ(stored(address), c.status != 200);
        if (c.status == 403)
            EXPECT_FALSE(answer.body.toLower().contains("unauthorized")) << "a refusal is shown, not renewed";
    }
}

} // namespace
