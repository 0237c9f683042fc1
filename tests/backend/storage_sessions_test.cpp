// Storage holds a session to the same end as REST: a token whose session has
// ended uploads, lists and removes nothing; and replacing or removing a picture
// needs the right of what it pictures.
#include "backend/seed/seed_permissions.h"
#include "member_fixture.h"
#include "support/signin_seed.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Acts as several members against a running backend and checks both the answers and what is left
// in storage. upload(), list() and remove() take the client to send as, while stored() reads
// through http, the owner's client, so no check depends on the session under test. An ended
// session must get 401 and a live one without the right 403, because the client renews on the
// first and shows the second. Each member is made with a role of its own before a client is asked
// for.
const QByteArray kPicture = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

class StorageSessions : public MemberFixture
{
protected:
    // Sends no x-upsert header, so it places a picture only where none lies yet.
    HttpResult upload(TestHttp &as, const QString &path)
    {
        return as.request("POST", "/storage/v1/object/" + path, kPicture, {{"Content-Type", "image/png"}});
    }
    HttpResult list(TestHttp &as, const std::string &bucket, const std::string &prefix)
    {
        return as.request("POST", QString::fromStdString("/storage/v1/object/list/" + bucket),
                          QByteArray::fromStdString(json{{"prefix", prefix}}.dump()));
    }
    // The path goes into a one-element list and without its bucket, which is already in the
    // address.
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
    // Placed once by the owner and aimed at by a removal in every case below, so it has to outlive
    // them all.
    const QString kept = QString::fromStdString("store-assets/" + store + "/kept.png");
    ASSERT_EQ(upload(*http, kept).status, 200);

    struct Case
    {
        const char *name;
        // Returns void because ASSERT_EQ may only be used in a function that does. A failed
        // assertion inside leaves just this function, so the loop goes on to its own checks for
        // that case.
        std::function<void(const TestBackend::Member &)> end;
    };
    const std::vector<Case> cases = {
        {"signed out",
         [&](const TestBackend::Member &member) {
             // Signs out through a client object of its own, so the one under test is not told and
             // goes on sending requests.
             ASSERT_EQ(backend.clientFor(member)->post("/auth/v1/logout", json::object()).status, 204);
         }},
        {"deactivated",
         [&](const TestBackend::Member &member) {
             // The role is sent back as it was, so the 401 that follows comes from is_active and
             // not from a lost right.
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
             // The member stays active and keeps the role; the change of PIN alone has to end the
             // session opened before it.
             ASSERT_EQ(http->post("/functions/v1/update_member_pin", {{"member_id", member.memberId}, {"pin", "646464"}})
                           .status,
                       200);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new member for every case, since each case ends the session for good. The right is
        // enough for a product picture, which the first upload proves before anything is ended.
        const auto staff = backend.addMember(shop, makeRole(backend, store, {"catalog.product.edit"}));
        auto client = backend.clientFor(staff);
        const QString picture = QString::fromStdString("product-assets/" + store + "/" + c.name + ".png");
        ASSERT_EQ(upload(*client, picture).status, 200) << "the session stands until it ends";
        c.end(staff);

        const QString another = QString::fromStdString("store-assets/" + store + "/after.png");
        // All four requests are sent, in this order, before the first answer is checked. This role
        // may not remove a store picture even while signed in and would get 403, so 401 shows that
        // the session is judged before the right. The last request aims at the member's own
        // picture, which the role does cover; mid(15) cuts "product-assets/", 14 letters and signs
        // plus the slash, to leave the path inside the bucket.
        for (const HttpResult &refused : {upload(*client, another), list(*client, "store-assets", store),
                                          remove(*client, "store-assets", store + "/kept.png"),
                                          remove(*client, "product-assets", picture.mid(15).toStdString())}) {
            EXPECT_EQ(refused.status, 401) << refused.body.toStdString();
            EXPECT_TRUE(refused.body.toLower().contains("unauthorized")) << "so the client renews, which fails too";
        }
        // The status alone would not show that nothing happened, so the owner looks at all three
        // addresses.
        EXPECT_FALSE(stored(another));
        EXPECT_TRUE(stored(kept));
        EXPECT_TRUE(stored(picture));
    }
}

// Each kind of picture, told by where it lies, is replaced and removed only
// with the right of what it pictures; a refusal changes nothing and is shown
// rather than taken for an ended session.
TEST_F(StorageSessions, EachPictureKindIsChangedOnlyWithTheRightOfWhatItPictures)
{
    const std::string store = shop.storeId;
    // The test creates no floor with this id: the shape of the path alone tells the kind. The same
    // id also starts the product picture's name, where the bucket decides instead.
    const std::string floor = "3f6d2a10-8c4e-4b7a-9d21-5e0c7b9a1f42";
    struct Case
    {
        const char *kind;
        std::string bucket;
        std::string path; // inside the bucket
        const char *granted;
        int status;
    };
    const std::string product = "product-assets", pictures = "store-assets";
    const std::string productPicture = store + "/" + floor + "-tea.png";
    const std::string logo = store + "/" + store + "-logo.png";
    const std::string floorPlan = store + "/" + floor + "-plan.png";
    const std::string banner = store + "/banner.png";
    // Here the id names a folder instead of starting the file name, so this counts as a plain
    // store picture: restaurant.floor.edit is refused and store.settings.edit is enough.
    const std::string nested = store + "/" + floor + "/plan.png";
    // Each kind is tried with an unrelated right and with near misses, such as the view right or
    // the right of another kind, and then with what suffices. For product pictures and floor plans
    // either create or edit will do; other store pictures need store.settings.edit.
    const Case cases[] = {
        {"product picture", product, productPicture, "pos.sale", 403},
        {"product picture", product, productPicture, "catalog.product.view", 403},
        {"product picture", product, productPicture, "store.settings.edit", 403},
        {"product picture", product, productPicture, "catalog.product.edit", 200},
        {"product picture", product, productPicture, "catalog.product.create", 200},
        {"store logo", pictures, logo, "pos.sale", 403},
        {"store logo", pictures, logo, "store.settings.view", 403},
        {"store logo", pictures, logo, "restaurant.floor.edit", 403},
        {"store logo", pictures, logo, "catalog.product.edit", 403},
        {"store logo", pictures, logo, "store.settings.edit", 200},
        {"floor plan", pictures, floorPlan, "pos.sale", 403},
        {"floor plan", pictures, floorPlan, "restaurant.floor.view", 403},
        {"floor plan", pictures, floorPlan, "store.settings.edit", 403},
        {"floor plan", pictures, floorPlan, "restaurant.floor.edit", 200},
        {"floor plan", pictures, floorPlan, "restaurant.floor.create", 200},
        {"other store picture", pictures, banner, "pos.sale", 403},
        {"other store picture", pictures, banner, "restaurant.floor.edit", 403},
        {"other store picture", pictures, banner, "store.settings.edit", 200},
        {"store picture in a folder", pictures, nested, "restaurant.floor.edit", 403},
        {"store picture in a folder", pictures, nested, "store.settings.edit", 200},
    };
    // Still begins with the bytes of a picture, yet differs from kPicture, so reading it back
    // tells which of the two is stored.
    const QByteArray replacement = kPicture + QByteArray("replaced");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " by a role holding " + c.granted);
        const QString address = QString::fromStdString(c.bucket + "/" + c.path);
        // Rows share addresses, so each one starts by putting the original back. A refused row
        // leaves the picture in place and an allowed one removes it; PUT answers 200 in both
        // situations.
        ASSERT_EQ(http->request("PUT", "/storage/v1/object/" + address, kPicture, {{"Content-Type", "image/png"}}).status,
                  200)
            << "the owner may place every picture";
        auto staff = backend.clientFor(backend.addMember(shop, makeRole(backend, store, {c.granted})));

        // Without x-upsert the taken address would give 409 whatever the role holds, and the right
        // would not be tested.
        const HttpResult replaced = staff->request("POST", "/storage/v1/object/" + address, replacement,
                                                   {{"Content-Type", "image/png"}, {"x-upsert", "true"}});
        EXPECT_EQ(replaced.status, c.status) << replaced.body.toStdString();
        EXPECT_EQ(http->get("/storage/v1/object/" + address).body, c.status == 200 ? replacement : kPicture);

        // Runs after the replacement and expects the same status, so a row with 200 removes the
        // replaced picture and a row with 403 leaves the original.
        const HttpResult removed = remove(*staff, c.bucket, c.path);
        EXPECT_EQ(removed.status, c.status) << removed.body.toStdString();
        EXPECT_EQ(stored(address), c.status != 200);
        for (const HttpResult *refused : {&replaced, &removed}) {
            if (c.status != 403)
                continue;
            EXPECT_EQ(refused->json()["error"], "permission_denied");
            EXPECT_FALSE(refused->body.toLower().contains("unauthorized")) << "a refusal is shown, not renewed";
        }
    }
}

// A removal that reaches one picture the member may not change removes none.
TEST_F(StorageSessions, ARemovalWithOneRefusedPictureRemovesNone)
{
    const std::string store = shop.storeId;
    const std::string banner = store + "/banner.png", logo = store + "/" + store + "-logo.png";
    for (const std::string &path : {banner, logo})
        ASSERT_EQ(upload(*http, QString::fromStdString("store-assets/" + path)).status, 200);
    auto staff = backend.clientFor(backend.addMember(shop, makeRole(backend, store, {"restaurant.floor.edit"})));
    // Written out because remove() takes a single path, and both have to travel in one request.
    const HttpResult answer = staff->request("DELETE", "/storage/v1/object/store-assets",
                                             QByteArray::fromStdString(json{{"prefixes", {banner, logo}}}.dump()));
    EXPECT_EQ(answer.status, 403) << answer.body.toStdString();
    // The member reads the right by the label the role editor shows.
    EXPECT_NE(answer.json()["message"].get<std::string>().find(orvek::backend::seed::permissionLabel("store.settings.edit")),
              std::string::npos)
        << answer.body.toStdString();
    // One 403 answers for the whole list, so both pictures must still be readable.
    for (const std::string &path : {banner, logo})
        EXPECT_TRUE(stored(QString::fromStdString("store-assets/" + path))) << path;
}

} // namespace
