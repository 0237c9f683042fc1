// Finding the member by phone and PIN through the keyed lookup: every way a PIN
// is stored keys it, PINs stored before keys existed still sign in and are
// keyed then, and a data directory whose secret changed falls back safely.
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

    json lookupOf(const std::string &memberId)
    {
        return backend->sql("SELECT pin_lookup FROM store_members WHERE id = ?", {memberId}).front()["pin_lookup"];
    }
    std::string signedInMember(const std::string &pin)
    {
        const HttpResult answer = signIn(kPhone, pin);
        return answer.status == 200 ? answer.json()["stores"][0]["member"]["id"].get<std::string>() : std::string();
    }
};

TEST_F(MemberPinsTest, APinStoredBeforeKeysSignsInAndIsKeyedThen)
{
    ASSERT_TRUE(lookupOf(member.memberId).is_null());
    EXPECT_EQ(signIn(kPhone, "000000").status, 401);
    EXPECT_TRUE(lookupOf(member.memberId).is_null()) << "a wrong PIN keys nothing";
    EXPECT_EQ(signedInMember(kPin), member.memberId);
    const json key = lookupOf(member.memberId);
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
        EXPECT_TRUE(lookupOf(staff.back().first).is_string()) << "a new member is keyed at once";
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
    const std::string sameKey = backend->sql("SELECT pin_lookup FROM store_members WHERE id = ?", {staff[0].first})
                                    .front()["pin_lookup"]
                                    .get<std::string>();
    http->setToken(QString::fromStdString(elsewhere.accessToken));
    const HttpResult twin = http->post("/rest/v1/rpc/create_store_member",
                                       {{"p_display_name", "Twin"},
                                        {"p_store_role_id", makeRole(*backend, elsewhere.storeId, {"pos.sale"})},
                                        {"p_pin", staff[0].second}});
    ASSERT_EQ(twin.status, 200) << twin.body.toStdString();
    EXPECT_NE(lookupOf(twin.json().get<std::string>()), json(sameKey));
}

TEST_F(MemberPinsTest, ANewSecretDropsTheKeysAndMembersStillSignIn)
{
    ASSERT_EQ(signedInMember(kPin), member.memberId);
    ASSERT_TRUE(lookupOf(member.memberId).is_string());
    // The secret lives in its own owner-only file, never in the database.
    QFile secretFile(backend->dataDir() + "/pin-lookup-secret");
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    const QByteArray secret = secretFile.readAll().trimmed();
    EXPECT_EQ(secretFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    QFile database(backend->dataDir() + "/orvek.sqlite");
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll().indexOf(secret), -1);

    // The data directory starts with another secret (a lost file, a database moved without it).
    backend::db::Database db((backend->dataDir() + "/orvek.sqlite").toStdString());
    backend::auth::alignPinLookups(db, "another secret of at least thirty-two bytes");
    EXPECT_TRUE(lookupOf(member.memberId).is_null());
    EXPECT_EQ(signedInMember(kPin), member.memberId) << "found by its hash, and keyed again";
    EXPECT_TRUE(lookupOf(member.memberId).is_string());
}

} // namespace
} // namespace orvek::test
