// The backend's life cycle over a data directory: first start, restart,
// migration of an older database, and failures to start.
#include "support/test_http.h"

#include "backend/auth/member_pins.h"
#include "backend/auth/pin_hash.h"
#include "backend/auth/secret_hash.h"
#include "backend/db/database.h"
#include "backend/local_backend.h"
#include "json/ordered_json.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orvek::test;
using orvek::backend::LocalBackend;
using json = nlohmann::ordered_json;

namespace {

// Each backend lives in its own block, so it is gone before the next one starts on the same
// directory. What the later ones know can only have come from the files there.
TEST(LocalBackendLife, SecretsAndKeysSurviveARestart)
{
    QTemporaryDir dir;
    QString key;
    QByteArray secret;
    {
        LocalBackend backend;
        // Port 0 takes any free port, and the empty last field gives no key, so the backend has to
        // make one itself.
        backend.start({dir.path(), "127.0.0.1", 0, {}});
        key = backend.anonKey();
        secret = backend.jwtSecret();
        EXPECT_GE(key.size(), 32);
    }
    QFile secretFile(dir.path() + "/jwt-secret");
    // Masks out the owner's bits: reading or writing by group or others must be off, whatever the
    // owner may do.
    EXPECT_EQ(secretFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    {
        LocalBackend backend;
        const QUrl url = backend.start({dir.path(), "127.0.0.1", 0, {}});
        EXPECT_EQ(backend.anonKey(), key);
        EXPECT_EQ(backend.jwtSecret(), secret);
        // Signs its request with the key of the first run, so a client set up before the restart
        // is still answered.
        TestHttp http(url, key);
        EXPECT_EQ(http.get("/rest/v1/stores").status, 200);
    }
    {
        LocalBackend backend;
        backend.start({dir.path(), "127.0.0.1", 0, "orvek-local-anon-key"});
        EXPECT_EQ(backend.anonKey(), "orvek-local-anon-key");
    }
    LocalBackend again;
    // No key is given here, as in the first two starts, yet the answer is the key given in the
    // third and not the one made at first.
    again.start({dir.path(), "127.0.0.1", 0, {}});
    EXPECT_EQ(again.anonKey(), "orvek-local-anon-key") << "a given key is remembered as the setting";
}

TEST(LocalBackendLife, AnOlderDatabaseGetsMissingTablesAndColumns)
{
    QTemporaryDir dir;
    {
        // The block closes this connection before the backend opens the same file. The table has
        // just two columns, so finding more than five later shows that the start added some.
        orvek::backend::db::Database old((dir.path() + "/orvek.sqlite").toStdString());
        old.exec("CREATE TABLE stores (id TEXT PRIMARY KEY NOT NULL, name TEXT);"
                 "INSERT INTO stores (id, name) VALUES ('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'Old shop');");
    }
    LocalBackend backend;
    backend.start({dir.path(), "127.0.0.1", 0, "k"});
    orvek::backend::db::Database db((dir.path() + "/orvek.sqlite").toStdString());
    const auto columns = db.query("SELECT name FROM pragma_table_info('stores')");
    EXPECT_GT(columns.size(), 5u);
    // Columns must be added around the rows already there, without losing them.
    EXPECT_EQ(db.query("SELECT name FROM stores").front()["name"], "Old shop");
    EXPECT_FALSE(db.query("SELECT 1 FROM sqlite_master WHERE name = 'tax_configurations'").empty());
    EXPECT_FALSE(db.query("SELECT 1 FROM sqlite_master WHERE name = 'tax_configurations_store_id_name_key'").empty());
    EXPECT_NE(db.query("PRAGMA user_version").front().begin().value(), 0);
}

// A data directory of the earlier sign-in: PINs found by the older lookup under
// the secret file, and device tokens bound to the phone alone. Its members sign
// in as before and their PINs get keys; the phone-bound tokens end, so their
// terminals earn tokens of their members.
TEST(LocalBackendLife, ADataDirectoryOfTheEarlierSignInStillSignsIn)
{
    QTemporaryDir dir;
    const std::string phone = "+919812345678", pin = "482916";
    {
        // A first start creates the tables and the secret files, which the steps below then turn
        // back into the earlier state.
        LocalBackend first;
        first.start({dir.path(), "127.0.0.1", 0, "k"});
    }
    QFile secretFile(dir.path() + "/pin-lookup-secret");
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    const QByteArray secret = secretFile.readAll().trimmed();
    {
        orvek::backend::db::Database old((dir.path() + "/orvek.sqlite").toStdString());
        // Removes the marks of the newer PIN keys and sets the version to 0, so the next start
        // treats the database as one it has yet to migrate.
        old.exec("DELETE FROM auth_key_checks WHERE name LIKE 'pin_key%'; PRAGMA user_version = 0;");
        old.query("INSERT INTO stores (id, name, phone) VALUES ('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'Old shop', ?)",
                  {phone});
        // Fills pin_lookup and leaves pin_key null, as the earlier sign-in did. The lookup is made
        // with the secret read from the directory, so the backend can find this PIN again.
        old.query("INSERT INTO store_members (id, store_id, phone, display_name, is_active, is_owner, pin_hash, "
                  "pin_lookup, created_at) VALUES ('bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb', "
                  "'aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', ?, 'Owner', 1, 1, ?, ?, '2025-01-01T00:00:00.000+00:00')",
                  {phone, orvek::backend::auth::hashPin(pin), orvek::backend::auth::pinLookupKey(secret, phone, pin)});
        QFile jwtSecret(dir.path() + "/jwt-secret");
        ASSERT_TRUE(jwtSecret.open(QIODevice::ReadOnly));
        // The row names no member, just the phone, written without its plus sign. The token is
        // stored as a hash keyed with the JWT secret, under the prefix "device:".
        old.query("INSERT INTO auth_sign_in_devices (id, token_hash, phone, last_used_at) VALUES "
                  "('cccccccc-cccc-4ccc-8ccc-cccccccccccc', ?, '919812345678', 1)",
                  {orvek::backend::auth::keyedHash("device:phone-bound", jwtSecret.readAll().trimmed())});
    }
    LocalBackend backend;
    const QUrl url = backend.start({dir.path(), "127.0.0.1", 0, "k"});
    orvek::backend::db::Database db((dir.path() + "/orvek.sqlite").toStdString());
    // Checked before the sign-in, so it is the start itself that ended the token bound to the
    // phone alone.
    EXPECT_TRUE(db.query("SELECT 1 FROM auth_sign_in_devices WHERE member_id IS NULL").empty());

    TestHttp http(url, "k");
    // Sends the ended token along with the right PIN: the PIN must be enough, and the answer must
    // carry a new token in place of the old.
    const HttpResult answer = http.post("/functions/v1/login_with_pin",
                                        {{"mobile_number", phone}, {"pin", pin}, {"device_token", "phone-bound"}});
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    EXPECT_NE(answer.json()["device_token"], "phone-bound");
    // After the sign-in the member has a key and the older lookup is cleared, so the PIN is no
    // longer found the earlier way.
    const auto member = db.query("SELECT pin_key, pin_lookup FROM store_members");
    EXPECT_TRUE(member.front()["pin_key"].is_string());
    EXPECT_TRUE(member.front()["pin_lookup"].is_null());
    // The new token belongs to the member inserted above, not to the phone.
    EXPECT_EQ(db.query("SELECT member_id FROM auth_sign_in_devices").front()["member_id"],
              "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");
}

TEST(LocalBackendLife, StartFailuresAreReported)
{
    QTemporaryDir dir;
    LocalBackend first;
    const QUrl url = first.start({dir.path(), "127.0.0.1", 0, "k"});
    LocalBackend second;
    QTemporaryDir other;
    // The second backend has a directory of its own, so the port the first one holds is all they
    // can clash over.
    EXPECT_THROW(second.start({other.path(), "127.0.0.1", quint16(url.port()), "k"}), std::runtime_error);
    // A failed start leaves the object stopped, and the next line uses it again for another
    // attempt.
    EXPECT_FALSE(second.isRunning());
    EXPECT_THROW(second.start({other.path(), "not an address", 0, "k"}), std::runtime_error);
    // Port 0 rules out a clash over the port: it is the running object itself that refuses a
    // second start.
    EXPECT_THROW(first.start({dir.path(), "127.0.0.1", 0, "k"}), std::runtime_error) << "already running";
}

} // namespace
