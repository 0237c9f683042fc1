// Finding the member by phone and PIN through its key: every way a PIN is
// stored keys it, PINs stored before keys existed still sign in and are keyed
// then, and keys outlive a change of the data directory's lookup secret.
#include "backend/signin/signin_backend_fixture.h"

#include "backend/auth/member_pins.h"
#include "backend/db/database.h"

#include <QFile>

namespace orvek::test {
namespace {

using json = nlohmann::ordered_json;

class MemberPinsTest : public SigninBackendTest
{
protected:
    static constexpr auto kPhone = "+919876543210";

    json keyOf(const std::string &memberId)
    {
        return backend->sql("SELECT pin_key FROM store_members WHERE id = ?", {memberId}).front()["pin_key"];
    }
    json olderLookupOf(const std::string &memberId)
    {
        return backend->sql("SELECT pin_lookup FROM store_members WHERE id = ?", {memberId}).front()["pin_lookup"];
    }
    QByteArray lookupSecret()
    {
        QFile file(backend->dataDir() + "/pin-lookup-secret");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().trimmed();
    }
    std::string signedInMember(const std::string &pin)
    {
        const HttpResult answer = signIn(kPhone, pin);
        return answer.status == 200 ? answer.json()["stores"][0]["member"]["id"].get<std::string>() : std::string();
    }
};

TEST_F(MemberPinsTest, APinStoredBeforeKeysSignsInAndIsKeyedThen)
{
    ASSERT_TRUE(keyOf(member.memberId).is_null());
    EXPECT_EQ(signIn(kPhone, "000000").status, 401);
    EXPECT_TRUE(keyOf(member.memberId).is_null()) << "a wrong PIN keys nothing";
    EXPECT_EQ(signedInMember(kPin), member.memberId);
    const json key = keyOf(member.memberId);
    ASSERT_TRUE(key.is_string());
    EXPECT_EQ(key.get<std::string>().find(kPin), std::string::npos);
    EXPECT_EQ(key.get<std::string>().size(), 64u);
    EXPECT_EQ(signedInMember(kPin), member.memberId) << "and is found by its key from then on";
}

TEST_F(MemberPinsTest, EveryMemberOfAPhoneIsFoundByTheirOwnPin)
{
    http->setToken(QString::fromStdString(member.accessToken));
    const std::string role = makeRole(*backend, member.storeId, {"pos.sale"});
    std::vector<std::pair<std::string, std::string>> staff; // id, PIN
    for (int i = 0; i < 12; ++i) {
        const std::string pin = std::to_string(610000 + i * 7);
        const HttpResult created = http->post("/rest/v1/rpc/create_store_member",
                                              {{"p_display_name", "Staff " + std::to_string(i)},
                                               {"p_store_role_id", role},
                                               {"p_pin", pin}});
        ASSERT_EQ(created.status, 200) << created.body.toStdString();
        staff.emplace_back(created.json().get<std::string>(), pin);
        EXPECT_TRUE(keyOf(staff.back().first).is_string()) << "a new member is keyed at once";
    }
    // A PIN already under the phone is refused, a keyed one as well as the owner's unkeyed one.
    for (const std::string &taken : {staff[3].second, std::string(kPin)}) {
        const HttpResult clash = http->post("/rest/v1/rpc/create_store_member",
                                            {{"p_display_name", "Twin"}, {"p_store_role_id", role}, {"p_pin", taken}});
        EXPECT_EQ(clash.status, 409) << taken;
    }
    // A changed PIN is keyed anew: the old one no longer finds the member.
    ASSERT_EQ(http->post("/functions/v1/update_member_pin", {{"member_id", staff[5].first}, {"pin", "777123"}}).status,
              200);
    const std::string oldPin = staff[5].second;
    staff[5].second = "777123";
    http->clearToken();
    EXPECT_EQ(signIn(kPhone, oldPin).status, 401);
    for (const auto &[id, pin] : staff) {
        SCOPED_TRACE(pin);
        EXPECT_EQ(signedInMember(pin), id);
    }
    EXPECT_EQ(signedInMember(kPin), member.memberId);
    // The same PIN under another phone is another key.
    const auto elsewhere = backend->createStoreWithMember("Other Shop", "+918888888888");
    const std::string sameKey = backend->sql("SELECT pin_key FROM store_members WHERE id = ?", {staff[0].first})
                                    .front()["pin_key"]
                                    .get<std::string>();
    http->setToken(QString::fromStdString(elsewhere.accessToken));
    const HttpResult twin = http->post("/rest/v1/rpc/create_store_member",
                                       {{"p_display_name", "Twin"},
                                        {"p_store_role_id", makeRole(*backend, elsewhere.storeId, {"pos.sale"})},
                                        {"p_pin", staff[0].second}});
    ASSERT_EQ(twin.status, 200) << twin.body.toStdString();
    EXPECT_NE(keyOf(twin.json().get<std::string>()), json(sameKey));
}

TEST_F(MemberPinsTest, KeysOutliveANewLookupSecretAndOlderLookupsFallBackToTheHash)
{
    ASSERT_EQ(signedInMember(kPin), member.memberId);
    const json key = keyOf(member.memberId);
    ASSERT_TRUE(key.is_string());
    // A PIN of the older kind, found by its lookup under the data directory's secret.
    http->setToken(QString::fromStdString(member.accessToken));
    const std::string role = makeRole(*backend, member.storeId, {"pos.sale"});
    const HttpResult made = http->post("/rest/v1/rpc/create_store_member",
                                       {{"p_display_name", "Older"}, {"p_store_role_id", role}, {"p_pin", "246813"}});
    ASSERT_EQ(made.status, 200) << made.body.toStdString();
    http->clearToken();
    const std::string older = made.json().get<std::string>();
    backend->sql("UPDATE store_members SET pin_key = NULL, pin_lookup = ? WHERE id = ?",
                 {backend::auth::pinLookupKey(lookupSecret(), kPhone, "246813"), older});

    // The secret lives in its own owner-only file, never in the database.
    QFile secretFile(backend->dataDir() + "/pin-lookup-secret");
    EXPECT_EQ(secretFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QFile database(backend->dataDir() + "/orvek.sqlite");
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll().indexOf(lookupSecret()), -1);

    // The data directory starts with another secret (a lost file, a database moved without it).
    {
        backend::db::Database db((backend->dataDir() + "/orvek.sqlite").toStdString());
        backend::auth::alignPinLookups(db, "another secret of at least thirty-two bytes");
    }
    EXPECT_EQ(keyOf(member.memberId), key) << "a key needs no secret";
    EXPECT_TRUE(olderLookupOf(older).is_null()) << "a lookup under the old secret finds nobody";
    EXPECT_EQ(signedInMember(kPin), member.memberId);
    EXPECT_EQ(signedInMember("246813"), older) << "found by its hash, and keyed now";
    EXPECT_TRUE(keyOf(older).is_string());
}

TEST_F(MemberPinsTest, AnOlderLookupUnderTheCurrentSecretFindsTheMemberAndTurnsIntoAKey)
{
    backend->sql("UPDATE store_members SET pin_lookup = ? WHERE id = ?",
                 {backend::auth::pinLookupKey(lookupSecret(), kPhone, kPin), member.memberId});
    EXPECT_EQ(signIn(kPhone, "000000").status, 401);
    EXPECT_TRUE(keyOf(member.memberId).is_null()) << "a wrong PIN keys nothing";
    EXPECT_EQ(signedInMember(kPin), member.memberId);
    EXPECT_TRUE(keyOf(member.memberId).is_string());
    EXPECT_TRUE(olderLookupOf(member.memberId).is_null());
}

// Members without a key are found by their hash alone, one check each: at
// sign-in only active ones are checked, so a deactivated member who will never
// sign in again costs the others nothing. Their PIN still counts as taken.
TEST_F(MemberPinsTest, ADeactivatedMemberWithoutAKeyIsNotCheckedAtSignIn)
{
    backend->sql("UPDATE store_members SET is_active = 0 WHERE id = ?", {member.memberId});
    EXPECT_EQ(signIn(kPhone, kPin).status, 401);
    EXPECT_TRUE(keyOf(member.memberId).is_null());

    const auto colleague = backend->addMember(member);
    http->setToken(QString::fromStdString(colleague.accessToken));
    backend->sql("UPDATE store_members SET is_owner = 1 WHERE id = ?", {colleague.memberId});
    const HttpResult clash = http->post("/rest/v1/rpc/create_store_member",
                                        {{"p_display_name", "Twin"},
                                         {"p_store_role_id", makeRole(*backend, member.storeId, {"pos.sale"})},
                                         {"p_pin", kPin}});
    EXPECT_EQ(clash.status, 409) << clash.body.toStdString();
    http->clearToken();

    backend->sql("UPDATE store_members SET is_active = 1 WHERE id = ?", {member.memberId});
    EXPECT_EQ(signedInMember(kPin), member.memberId) << "back, the member is checked again";
}

} // namespace
} // namespace orvek::test
