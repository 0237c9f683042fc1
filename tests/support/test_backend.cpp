/*
 * Runs a real backend on a loopback port over a temporary directory, and gives tests two ways in:
 * HTTP clients for its URL, and a direct connection to its SQLite file. The seeding methods write
 * through that direct connection in transactions of their own, and commit before they return so
 * that the running backend can see the rows. Sessions and tokens are made with the running
 * backend's own configuration and secret.
 */
#include "support/test_backend.h"

#include "backend/functions/store_defaults.h"

#include "backend/auth/jwt.h"
#include "backend/auth/otp_store.h"
#include "backend/db/database.h"
#include "backend/schema/value_codec.h"

#include <QDateTime>
#include <QSettings>

#include <stdexcept>

namespace orvek::test {

using json = nlohmann::ordered_json;

TestBackend::TestBackend(Transport transport)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary directory");
    // Port 0 lets the system pick a free port; m_url keeps the address that start() returns, which
    // restartWithSetting() needs.
    m_options = {m_dir.path(), "127.0.0.1", 0, "test-anon-key"};
    m_options.tlsOnLoopback = transport == Transport::Https;
    m_url = m_backend.start(m_options);
}

void TestBackend::restartWithSetting(const QString &key, const QVariant &value)
{
    // The test's own connection is let go before the backend stops; database() opens a new one
    // when next asked.
    m_db.reset();
    m_backend.stop();
    {
        // The inner block ends before the backend starts again, because QSettings writes pending
        // changes to the file at the latest when it is destroyed.
        QSettings settings(m_dir.path() + "/backend.ini", QSettings::IniFormat);
        settings.setValue(key, value);
    }
    backend::LocalBackend::Options again = m_options;
    // m_options still says port 0, so the port in use is taken from the URL: clients made before
    // the restart keep a working address.
    again.port = quint16(m_url.port());
    m_url = m_backend.start(again);
}

TestBackend::~TestBackend()
{
    // Both happen here, ahead of the members' own destruction, so neither the connection nor the
    // backend still uses the temporary directory when it is removed.
    m_db.reset();
    m_backend.stop();
}

backend::db::Database &TestBackend::database()
{
    // Opened on first use and then shared by the calls that follow, until a restart resets it.
    if (!m_db)
        m_db = std::make_unique<backend::db::Database>((m_dir.path() + "/orvek.sqlite").toStdString());
    return *m_db;
}

backend::BackendConfig TestBackend::config() const
{
    // The running backend made the data directory's secrets; this reads them.
    return backend::BackendConfig::load(m_backend.dataDir(), m_backend.anonKey());
}

// The client gets the access token as it is at this call; a later change to `member` does not
// reach it.
std::unique_ptr<TestHttp> TestBackend::clientFor(const Member &member) const
{
    auto client = anonymousClient();
    client->setToken(QString::fromStdString(member.accessToken));
    return client;
}

std::unique_ptr<TestHttp> TestBackend::anonymousClient() const
{
    return std::make_unique<TestHttp>(m_url, anonKey());
}

std::vector<json> TestBackend::sql(const std::string &statement, const std::vector<json> &params)
{
    return database().query(statement, params);
}

TestBackend::Member TestBackend::createStoreWithMember(const std::string &storeName, std::string phone)
{
    // With the counter at 1 the phone is +919000010001. Starting from 10000 keeps the last part at
    // five digits, and addMember() draws on the same counter, so generated phones do not repeat
    // within one backend.
    if (phone.empty())
        phone = "+9190000" + std::to_string(10000 + ++m_phoneCounter);
    Member m;
    m.storeId = backend::schema::newUuid();
    m.memberId = backend::schema::newUuid();
    m.phone = phone;
    auto &db = database();
    // Store, user, membership and session go in under one transaction, so the backend sees them
    // together or not yet.
    backend::db::Transaction tx(db);
    db.query("INSERT INTO stores (id, name, phone, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
             {m.storeId, storeName, phone, backend::schema::nowTimestamp(), backend::schema::nowTimestamp()});
    // The user must exist first: the membership row and the session both carry its id.
    m.userId = backend::auth::ensureUser(db, phone);
    db.query("INSERT INTO store_members (id, store_id, user_id, phone, display_name, is_active, is_owner, created_at) "
             "VALUES (?, ?, ?, ?, ?, 1, 1, ?)",
             {m.memberId, m.storeId, m.userId, phone, storeName + " owner", backend::schema::nowTimestamp()});
    const auto session = backend::auth::issueSession(db, config(), {m.userId, phone, m.memberId, m.storeId, ""});
    tx.commit();
    m.accessToken = session.accessToken;
    m.refreshToken = session.refreshToken;
    return m;
}

void TestBackend::addStoreDefaults(const std::string &storeId, const std::string &countryCode)
{
    // The store's default rows are added separately, so a test that does not ask for them has a
    // store without them.
    auto &db = database();
    backend::db::Transaction tx(db);
    backend::functions::createStoreDefaults(db, storeId, countryCode);
    tx.commit();
}

TestBackend::Member TestBackend::addMember(const Member &ofStore, const std::string &roleId)
{
    Member m;
    m.storeId = ofStore.storeId;
    m.memberId = backend::schema::newUuid();
    m.phone = "+9190000" + std::to_string(10000 + ++m_phoneCounter);
    m.roleId = roleId;
    auto &db = database();
    backend::db::Transaction tx(db);
    m.userId = backend::auth::ensureUser(db, m.phone);
    // An empty roleId is stored as NULL, not as an empty string. The member is active but, unlike
    // the one createStoreWithMember() makes, not an owner.
    db.query("INSERT INTO store_members (id, store_id, user_id, phone, display_name, role_id, is_active, is_owner, "
             "created_at) VALUES (?, ?, ?, ?, 'Staff', ?, 1, 0, ?)",
             {m.memberId, m.storeId, m.userId, m.phone, roleId.empty() ? json() : json(roleId),
              backend::schema::nowTimestamp()});
    const auto session = backend::auth::issueSession(db, config(), {m.userId, m.phone, m.memberId, m.storeId, roleId});
    tx.commit();
    m.accessToken = session.accessToken;
    m.refreshToken = session.refreshToken;
    return m;
}

// Passes the subject on as given: no user, store or member row is written for it here first.
backend::auth::IssuedSession TestBackend::issueSession(const backend::auth::SessionSubject &subject)
{
    auto &db = database();
    backend::db::Transaction tx(db);
    auto session = backend::auth::issueSession(db, config(), subject);
    tx.commit();
    return session;
}

std::string TestBackend::expiredTokenFor(const Member &member)
{
    // At a clock of 10000 the token was issued at 6400 and expired at 9940, an hour's life that
    // ended a minute ago. It is signed with the running backend's secret, so its signature still
    // matches.
    const auto now = QDateTime::currentSecsSinceEpoch();
    const json claims = {{"aud", "authenticated"}, {"exp", now - 60},           {"iat", now - 3660},
                         {"sub", member.userId},   {"role", "authenticated"},   {"store_id", member.storeId},
                         {"member_id", member.memberId}, {"session_id", ""}};
    return backend::auth::signJwt(claims, m_backend.jwtSecret()).toStdString();
}

std::string TestBackend::issueOtp(const std::string &phone, const std::string &purpose)
{
    const backend::WallClock machineClock;
    // Takes the outbox path and secret from the running backend's configuration, so the code is
    // issued on the same terms as its own.
    backend::auth::OtpStore otp(config().outboxPath(), config().jwtSecret, machineClock);
    auto &db = database();
    backend::db::Transaction tx(db);
    const std::string code = otp.issue(db, phone, purpose);
    // Committed before the code is handed out, since the backend reads through another connection.
    tx.commit();
    return code;
}

} // namespace orvek::test
