/*
 * Checks how SecureStorage turns single values, flags, billing modes and permissions into stored
 * text and back, and what sign-out leaves behind. Where a getter hides the difference between a
 * missing and an odd record, the tests look at the stored text itself. Flags and billing modes
 * fall back to fixed defaults, while damaged permissions throw.
 */
#include "core/storages/secure_storage.h"
#include "core/storages/stored_json.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

using namespace orvek;

using orvek::test::awaitTask;

namespace {

// The raw helpers bypass SecureStorage, so a test can store text that its setters never write and
// can tell a missing key from one whose getter returns a default.
class SecureStorageValuesTest : public orvek::test::SecureStoreFixture
{
protected:
    void putRaw(const char *key, const QString &value) { awaitTask(fileStore->write(QString::fromLatin1(key), value)); }
    std::optional<QString> raw(const char *key) { return awaitTask(fileStore->read(QString::fromLatin1(key))); }
};

TEST_F(SecureStorageValuesTest, EmptyTextDiffersFromAbsentKey)
{
    EXPECT_EQ(awaitTask(SecureStorage::getUserName()), std::nullopt);
    // Even a null QString is stored as a present, empty value, so the name that comes back has a
    // value and is empty, where the read before it had none.
    awaitTask(SecureStorage::saveUserName(QString()));
    const auto name = awaitTask(SecureStorage::getUserName());
    ASSERT_TRUE(name.has_value());
    EXPECT_TRUE(name->isEmpty());
}

TEST_F(SecureStorageValuesTest, OnlyTheExactTextTrueReadsAsTrue)
{
    // There is no trimming, no case folding and no number form: "TRUE", "1" and " true" all read
    // as false, so an unclear flag never counts as signed in.
    const QList<std::pair<std::optional<QString>, bool>> cases = {
        {std::nullopt, false},
        {QStringLiteral("false"), false},
        {QStringLiteral("TRUE"), false},
        {QStringLiteral("1"), false},
        {QStringLiteral(" true"), false},
        {QStringLiteral("true"), true},
    };
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored.value_or(QStringLiteral("<absent>")).toStdString());
        if (stored)
            putRaw(StorageKeys::isLoggedIn, *stored);
        else
            awaitTask(fileStore->remove(QString::fromLatin1(StorageKeys::isLoggedIn)));
        EXPECT_EQ(awaitTask(SecureStorage::getLoginStatus()), expected);
    }
    // Both states are written as words, and signing out keeps the key with "false" in it.
    awaitTask(SecureStorage::setLoginStatus(true));
    EXPECT_EQ(raw(StorageKeys::isLoggedIn), QStringLiteral("true"));
    awaitTask(SecureStorage::setLoginStatus(false));
    EXPECT_EQ(raw(StorageKeys::isLoggedIn), QStringLiteral("false"));
}

TEST_F(SecureStorageValuesTest, BillingModesReadOnlyJsonLiteralTrue)
{
    struct Case
    {
        const char *stored; // nullptr: absent
        BillingModes expected;
    };
    // Two kinds of default meet here. With no record, text that does not parse, or JSON that is
    // not an object, the result is standard on and restaurant off. Once there is an object, each
    // mode stands for itself, and a missing or wrongly typed value turns it off: {} gives both
    // off, and the text "true" does not count as true.
    const QList<Case> cases = {
        {nullptr, {true, false}},
        {R"({"standard":false,"restaurant":true})", {false, true}},
        {R"({"standard":"true","restaurant":"true"})", {false, false}},
        {R"({"standard":1,"restaurant":null})", {false, false}},
        {R"({})", {false, false}},
        {"not json", {true, false}},
        {R"([true,true])", {true, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<absent>");
        if (c.stored)
            putRaw(StorageKeys::billingModeSettings, QString::fromUtf8(c.stored));
        else
            awaitTask(fileStore->remove(QString::fromLatin1(StorageKeys::billingModeSettings)));
        // Compares both modes at once, so a fallback that changed only one of them would show.
        EXPECT_EQ(awaitTask(SecureStorage::getBillingModes()), c.expected);
    }
    awaitTask(SecureStorage::saveBillingModes({.standard = false, .restaurant = true}));
    EXPECT_EQ(raw(StorageKeys::billingModeSettings), QStringLiteral(R"({"standard":false,"restaurant":true})"));
}

TEST_F(SecureStorageValuesTest, PermissionsRoundTripInOrderWithNulls)
{
    // The second permission leaves name and allowed unset. They must be stored as null and come
    // back unset, because an unset right is not the same as one set to false.
    const QList<Permission> permissions = {
        {QStringLiteral("p1"), QStringLiteral("pos.sale"), QStringLiteral("Sell"), true},
        {QStringLiteral("p2"), QStringLiteral("cash.close.perform"), std::nullopt, std::nullopt},
    };
    awaitTask(SecureStorage::savePermissions(permissions));
    EXPECT_EQ(raw(StorageKeys::permissions),
        QStringLiteral(R"([{"permission_id":"p1","code":"pos.sale","name":"Sell","allowed":true},)"
                       R"({"permission_id":"p2","code":"cash.close.perform","name":null,"allowed":null}])"));
    EXPECT_EQ(awaitTask(SecureStorage::getPermissions()), permissions);
}

TEST_F(SecureStorageValuesTest, PermissionsReadFromStoredText)
{
    EXPECT_TRUE(awaitTask(SecureStorage::getPermissions()).isEmpty());

    putRaw(StorageKeys::permissions, QStringLiteral("[]"));
    EXPECT_TRUE(awaitTask(SecureStorage::getPermissions()).isEmpty());

    // An entry that is not an object is kept as a blank permission, not skipped, so the two stored
    // entries give two results.
    putRaw(StorageKeys::permissions, QStringLiteral(R"([{"code":"pos.sale","allowed":false}, 42])"));
    const auto read = awaitTask(SecureStorage::getPermissions());
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].code, QStringLiteral("pos.sale"));
    EXPECT_EQ(read[0].allowed, false);
    EXPECT_EQ(read[1], Permission{});

    // An object in place of the list, text that does not parse, and a wrongly typed "allowed" fail
    // the whole read. A caller therefore does not mistake damaged rights for an empty list, which
    // is what a missing record gives.
    for (const char *bad : {R"({"code":"pos.sale"})", "not json", R"([{"allowed":"yes"}])"}) {
        SCOPED_TRACE(bad);
        putRaw(StorageKeys::permissions, QString::fromUtf8(bad));
        EXPECT_THROW(awaitTask(SecureStorage::getPermissions()), StoredRecordError);
    }
}

// The sign-out sequence of the menu, step by step, keeps what the next sign-in and
// the device need.
TEST_F(SecureStorageValuesTest, SignOutKeepsTheDeviceRecordsAndDropsTheSession)
{
    awaitTask(SecureStorage::saveStoreId(QStringLiteral("s1")));
    awaitTask(SecureStorage::saveAccessToken(QStringLiteral("a")));
    awaitTask(SecureStorage::saveRefreshToken(QStringLiteral("r")));
    awaitTask(SecureStorage::saveUserId(QStringLiteral("u")));
    awaitTask(SecureStorage::saveMobile(QStringLiteral("+911234567890")));
    awaitTask(SecureStorage::saveUpiId(QStringLiteral("shop@upi")));
    awaitTask(SecureStorage::saveBusinessName(QStringLiteral("Shop")));
    // One blank permission is enough: what counts is that the record exists before sign-out.
    awaitTask(SecureStorage::savePermissions({Permission{}}));
    awaitTask(SecureStorage::setLoginStatus(true));

    awaitTask(SecureStorage::setLoginStatus(false));
    awaitTask(SecureStorage::clearAccessToken());
    awaitTask(SecureStorage::clearBusinessName());
    // No bills, bill number or screen previews were saved, so these steps also show that clearing
    // something absent does not fail.
    awaitTask(SecureStorage::clearBills());
    awaitTask(SecureStorage::clearBillNumber());
    awaitTask(SecureStorage::clearStoreId());
    awaitTask(SecureStorage::clearPermissions());
    awaitTask(SecureStorage::clearAllScreenPreviews());

    // Looks at the raw keys because a getter could hide a leftover or a loss: getPermissions, for
    // one, returns an empty list for a missing record as well as for a stored empty one.
    for (const char *kept :
        {StorageKeys::refreshToken, StorageKeys::userId, StorageKeys::userMobile, StorageKeys::upiId})
        EXPECT_TRUE(raw(kept).has_value()) << kept;
    for (const char *gone :
        {StorageKeys::storeId, StorageKeys::accessToken, StorageKeys::businessName, StorageKeys::permissions})
        EXPECT_FALSE(raw(gone).has_value()) << gone;
    // The flag was set to false and not removed, so it is checked through its getter and is not
    // among the keys that must be gone.
    EXPECT_FALSE(awaitTask(SecureStorage::getLoginStatus()));
}

} // namespace
