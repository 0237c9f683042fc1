#pragma once

#include "backend/auth/sessions.h"
#include "backend/local_backend.h"
#include "json/ordered_json.h"
#include "support/test_http.h"

#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace orvek::backend::db { class Database; }

namespace orvek::test {

// A real local backend for a test: started in-process on 127.0.0.1, a free
// port, a fresh temporary data directory, the anon key "test-anon-key".
//
//   TestBackend backend;
//   auto shop = backend.createStoreWithMember("Corner Shop");
//   TestHttp http(backend.url(), backend.anonKey());
//   http.setToken(shop.accessToken);            // act as that member
//   backend.sql("INSERT INTO ... VALUES (?, ?)", {a, b});  // seed directly
//
// sql() uses its own SQLite connection on the test's thread (the server has
// its own on its thread); both see committed data at once.
class TestBackend
{
public:
    struct Member
    {
        std::string storeId;
        std::string memberId;
        std::string userId;
        std::string phone;
        std::string roleId;
        std::string accessToken;
        std::string refreshToken;
    };

    // Https: served on 127.0.0.1 too, with the certificate it makes in its data directory,
    // as a shop's backend serves its network.
    enum class Transport { Http, Https };

    explicit TestBackend(Transport transport = Transport::Http);
    ~TestBackend();

    QUrl url() const { return m_url; }
    QString anonKey() const { return m_backend.anonKey(); }
    QString dataDir() const { return m_dir.path(); }
    // The served certificate's fingerprint; "" over http.
    QString certificateFingerprint() const { return m_backend.certificateFingerprint(); }
    backend::LocalBackend &backend() { return m_backend; }

    // A new "stores" row with one active "store_members" row, its owner, and a
    // session for that member (access token scoped to the store). The phone is
    // made unique when empty.
    Member createStoreWithMember(const std::string &storeName = "Test Store", std::string phone = {});
    // Another active member of that store, not its owner, holding the role (none
    // when empty), with a session and a phone of its own.
    Member addMember(const Member &ofStore, const std::string &roleId = {});
    // A client speaking as the member (its access token), or as nobody (the anon key).
    std::unique_ptr<TestHttp> clientFor(const Member &member) const;
    std::unique_ptr<TestHttp> anonymousClient() const;
    // Another session (fresh tokens) for an existing member.
    backend::auth::IssuedSession issueSession(const backend::auth::SessionSubject &subject);
    // An access token signed with the backend's secret but already expired.
    std::string expiredTokenFor(const Member &member);
    // Issues an OTP through the backend's OTP store; returns the code.
    std::string issueOtp(const std::string &phone, const std::string &purpose = "sms");

    // What sign-up adds to a new store (roles, taxes, payment methods, its cash drawer).
    void addStoreDefaults(const std::string &storeId, const std::string &countryCode = "IN");

    std::vector<nlohmann::ordered_json> sql(const std::string &statement,
                                            const std::vector<nlohmann::ordered_json> &params = {});

    void setResponseDelay(std::chrono::milliseconds delay, const QString &pathPrefix = {})
    {
        m_backend.setResponseDelay(delay, pathPrefix);
    }
    int heldAnswers() const { return m_backend.heldAnswers(); }
    // Requests of that method ("DELETE") under the path are answered 503 unhandled; "" ends it.
    void setRequestFailure(const QByteArray &method, const QString &pathPrefix = {})
    {
        m_backend.setRequestFailure(method, pathPrefix);
    }

    // The data directory's settings, as the running backend read them.
    backend::BackendConfig config() const;
    // Stops the backend and starts it again over the same data, address and port
    // with one setting of its backend.ini changed (such as
    // "held_order_lease_seconds"), as a shop's server restarted after its settings
    // were edited. Clients reconnect by themselves.
    void restartWithSetting(const QString &key, const QVariant &value);

private:
    backend::db::Database &database();

    QTemporaryDir m_dir;
    backend::LocalBackend m_backend;
    backend::LocalBackend::Options m_options;
    QUrl m_url;
    std::unique_ptr<backend::db::Database> m_db;
    int m_phoneCounter = 0;
};

} // namespace orvek::test
