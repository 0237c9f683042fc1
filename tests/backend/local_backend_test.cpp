// The backend's life cycle over a data directory: first start, restart,
// migration of an older database, and failures to start.
#include "support/test_http.h"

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

TEST(LocalBackendLife, SecretsAndKeysSurviveARestart)
{
    QTemporaryDir dir;
    QString key;
    QByteArray secret;
    {
        LocalBackend backend;
        backend.start({dir.path(), "127.0.0.1", 0, {}});
        key = backend.anonKey();
        secret = backend.jwtSecret();
        EXPECT_GE(key.size(), 32);
    }
    QFile secretFile(dir.path() + "/jwt-secret");
    EXPECT_EQ(secretFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                          | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    {
        LocalBackend backend;
        const QUrl url = backend.start({dir.path(), "127.0.0.1", 0, {}});
        EXPECT_EQ(backend.anonKey(), key);
        EXPECT_EQ(backend.jwtSecret(), secret);
        TestHttp http(url, key);
        EXPECT_EQ(http.get("/rest/v1/stores").status, 200);
    }
    {
        LocalBackend backend;
        backend.start({dir.path(), "127.0.0.1", 0, "orvek-local-anon-key"});
        EXPECT_EQ(backend.anonKey(), "orvek-local-anon-key");
    }
    LocalBackend again;
    again.start({dir.path(), "127.0.0.1", 0, {}});
    EXPECT_EQ(again.anonKey(), "orvek-local-anon-key") << "a given key is remembered as the setting";
}

TEST(LocalBackendLife, AnOlderDatabaseGetsMissingTablesAndColumns)
{
    QTemporaryDir dir;
    {
        orvek::backend::db::Database old((dir.path() + "/orvek.sqlite").toStdString());
        old.exec("CREATE TABLE stores (id TEXT PRIMARY KEY NOT NULL, name TEXT);"
                 "INSERT INTO stores (id, name) VALUES ('aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa', 'Old shop');");
    }
    LocalBackend backend;
    backend.start({dir.path(), "127.0.0.1", 0, "k"});
    orvek::backend::db::Database db((dir.path() + "/orvek.sqlite").toStdString());
    const auto columns = db.query("SELECT name FROM pragma_table_info('stores')");
    EXPECT_GT(columns.size(), 5u);
    EXPECT_EQ(db.query("SELECT name FROM stores").front()["name"], "Old shop");
    EXPECT_FALSE(db.query("SELECT 1 FROM sqlite_master WHERE name = 'tax_configurations'").empty());
    EXPECT_FALSE(db.query("SELECT 1 FROM sqlite_master WHERE name = 'tax_configurations_store_id_name_key'").empty());
    EXPECT_NE(db.query("PRAGMA user_version").front().begin().value(), 0);
}

TEST(LocalBackendLife, StartFailuresAreReported)
{
    QTemporaryDir dir;
    LocalBackend first;
    const QUrl url = first.start({dir.path(), "127.0.0.1", 0, "k"});
    LocalBackend second;
    QTemporaryDir other;
    EXPECT_THROW(second.start({other.path(), "127.0.0.1", quint16(url.port()), "k"}), std::runtime_error);
    EXPECT_FALSE(second.isRunning());
    EXPECT_THROW(second.start({other.path(), "not an address", 0, "k"}), std::runtime_error);
    EXPECT_THROW(first.start({dir.path(), "127.0.0.1", 0, "k"}), std::runtime_error) << "already running";
}

} // namespace
