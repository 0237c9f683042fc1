/*
 * Checks how answers about sign-in, stores and roles are read from JSON into models and, for the
 * first two, written back. Absent and null fields become unset values or empty lists, while a
 * value of the wrong kind throws. Some fields of a store are looser and take whatever JSON value
 * comes.
 */
#include "people/screens/login/models/login_model.h"
#include "people/models/auth_permission_model.h"
#include "people/models/store_role_permissions_model.h"
#include "store/models/store_model.h"

#include <gtest/gtest.h>

namespace orvek {
namespace {

// One store with one member and one right. The two created_at values differ in form, one with a T,
// a fraction and a full offset, the other with a space and a two-digit offset, and both must be
// read as dates.
const char *fullAnswer = R"({
  "message": "ok", "mode": "pin", "kind": "member",
  "access_token": "acc", "refresh_token": "ref",
  "user": {"id": "u1", "phone": "919876543210", "created_at": "2024-03-01T10:20:30.123456+00:00",
           "app_metadata": {"provider": "phone", "providers": ["phone"]},
           "user_metadata": {"phone_verified": true},
           "identities": [{"id": "i1", "identity_data": {"sub": "u1"}, "created_at": "2024-03-01 10:20:30+00"}],
           "is_anonymous": false},
  "stores": [{"id": "s1", "name": "Corner Shop",
              "member": {"id": "m1", "store_id": "s1", "role_id": "r1", "display_name": "Asha",
                         "is_owner": true, "is_active": true},
              "permissions": [{"permission_id": "p1", "code": "pos.sale", "name": "Sell", "allowed": true}]}]
})";

TEST(LoginModelTest, ReadsTheWholeAnswerAndWritesItBackInOrder)
{
    const LoginModel model = loginModelFromJson(QString::fromUtf8(fullAnswer));
    EXPECT_EQ(model.accessToken, "acc");
    // The ASSERT lines guard what is dereferenced or indexed after them, so a missing part fails
    // the test instead of crashing it.
    ASSERT_TRUE(model.user);
    // QDateTime keeps milliseconds, so the fraction .123456 is expected as 123.
    EXPECT_EQ(model.user->createdAt->toUTC(), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 123), Qt::UTC));
    ASSERT_EQ(model.user->identities.size(), 1);
    EXPECT_TRUE(model.user->identities[0].createdAt->isValid());
    EXPECT_EQ(model.user->appMetadata->providers, QStringList{"phone"});
    ASSERT_EQ(model.stores.size(), 1);
    EXPECT_EQ(model.stores[0].member->roleId, "r1");
    ASSERT_EQ(model.stores[0].permissions.size(), 1);
    EXPECT_EQ(model.stores[0].permissions[0].code, "pos.sale");

    const auto json = model.toJson();
    // The expected order is not alphabetical, so this check relies on Json keeping keys in the
    // order in which the model writes them.
    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"message", "mode", "kind", "access_token", "refresh_token",
                                              "user", "stores"}));
    // Written back, it reads to the same values.
    EXPECT_EQ(LoginModel::fromJson(json).toJson(), json);
}

TEST(LoginModelTest, AbsentAndNullFieldsAreEmptyListsAndNulls)
{
    // Both ways of being empty are covered: user and stores are null, and access_token is not
    // there at all.
    const LoginModel model = loginModelFromJson(R"({"user": null, "stores": null})");
    EXPECT_FALSE(model.user);
    EXPECT_TRUE(model.stores.isEmpty());
    EXPECT_FALSE(model.accessToken);
    const auto json = model.toJson();
    EXPECT_TRUE(json["user"].is_null());
    // Writing does not restore the null that was read: the list comes back as an empty array,
    // while the unset user is written as null.
    EXPECT_TRUE(json["stores"].is_array());
}

TEST(LoginModelTest, AFieldOfTheWrongKindMakesTheAnswerUnreadable)
{
    // One fault per text, at different depths: a number for a token, an object for a list, a wrong
    // kind inside a store and inside its member, a date that cannot be read, an array at the top,
    // and no JSON at all. A fault deep inside fails the whole answer, not just the store that
    // holds it.
    for (const char *bad : {R"({"access_token": 5})", R"({"stores": {}})", R"({"stores": [{"id": 7}]})",
                            R"({"stores": [{"member": {"is_active": "yes"}}]})",
                            R"({"user": {"created_at": "not a date"}})", R"([1, 2])", "not json"}) {
        EXPECT_ANY_THROW(loginModelFromJson(QString::fromUtf8(bad))) << bad;
    }
}

TEST(StoreModelTest, StrictTextFieldsAndLooseAnyFields)
{
    // brand_id, created_at and legal_name take a number or an object here without complaint,
    // whereas a numeric id throws further down.
    const auto model = StoreModel::fromJson(Json::parse(R"({
        "success": false, "store": {"id": "s1", "brand_id": 12, "created_at": 99, "legal_name": {"a": 1},
        "metadata": {"upi_id": "shop@upi"}}, "mobile_number": "+911234567890"})"));
    EXPECT_EQ(model.success, false);
    EXPECT_EQ(model.store->brandId, 12);
    EXPECT_EQ(model.store->metadata->upiId, "shop@upi");
    // The loose value keeps its kind: 99 is written back as a number, not as text.
    EXPECT_EQ(model.toJson()["store"]["created_at"], 99);

    // A missing store is allowed and stays unset; only a store with wrong contents throws.
    EXPECT_FALSE(StoreModel::fromJson(Json::parse(R"({"success": true})")).store);
    EXPECT_ANY_THROW(StoreModel::fromJson(Json::parse(R"({"store": {"id": 5}})")));
    EXPECT_ANY_THROW(StoreModel::fromJson(Json::parse(R"({"store": {"metadata": "x"}})")));
}

TEST(RoleRecordsTest, ReadRowsOfTheCatalogueAndTheGrants)
{
    // The second row has nothing but an id, which shows that the other columns may be absent.
    const auto catalogue = authPermissionModelFromJson(
        R"([{"id": "p1", "code": "pos.sale", "name": "Sell", "description": null, "created_at": "2024-01-01T00:00:00Z"},
            {"id": "p2"}])");
    ASSERT_EQ(catalogue.size(), 2);
    EXPECT_FALSE(catalogue[1].createdAt);
    // A null in allowed is read without an error and must not count as a grant.
    const auto grants = storeRolePermissionsModelFromJson(
        R"([{"store_role_id": "r1", "permission_id": "p1", "allowed": null}])");
    ASSERT_EQ(grants.size(), 1);
    EXPECT_FALSE(grants[0].allowed);
    // A single row outside an array is refused, because the answer has to be a list.
    EXPECT_ANY_THROW(storeRolePermissionsModelFromJson(R"({"store_role_id": "r1"})"));
}

} // namespace
} // namespace orvek
