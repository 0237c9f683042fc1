/*
 * Runs a signed-in client against a local test backend, spoils its tokens or session, and counts
 * how often a call runs and how often the tokens are refreshed. The sign-in puts the same token
 * pair into the client's session and the secure store, so a test can change one copy and look at
 * the other. Further tests hand single exceptions to isAuthorisationFailure, collect the records
 * that error reporting delivers, and check the text of log lines. The environment configuration
 * and the error collector are set through static calls and outlast a test, so the fixtures that
 * set them clear them again in TearDown.
 */
#include "core/exceptions/app_exceptions_service.h"
#include "core/exceptions/exception_reporter.h"
#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/storages/secure_storage.h"
#include "core/token/auth_retry.h"
#include "core/token/refresh_access_token.h"
#include "core/utils/env_config.h"
#include "platform/backend_client/backend_client.h"
#include "support/secure_store_fixture.h"
#include "support/task_failure.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace token_refresh_test {

// The application's client on a real local backend, signed in as a member whose
// tokens are in the secure store, as after a PIN sign-in.
class TokenRefresh : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        // The secure store has to be ready first, because the token saves further down write to
        // it.
        SecureStoreFixture::SetUp();
        EnvConfig::install({{"SUPABASE_URL", backend.url().toString()}, {"SUPABASE_API_KEY", backend.anonKey()}});
        member = backend.createStoreWithMember("Corner Shop");
        auto &client = BackendClient::initialize(backend.url().toString(), backend.anonKey());
        const auto issued = backend.issueSession({member.userId, member.phone, member.memberId, member.storeId, member.roleId});
        BackendSession session;
        session.accessToken = QString::fromStdString(issued.accessToken);
        session.refreshToken = QString::fromStdString(issued.refreshToken);
        client.auth().adoptSession(session);
        awaitTask(SecureStorage::saveAccessToken(session.accessToken));
        awaitTask(SecureStorage::saveRefreshToken(session.refreshToken));
        // Connected after the sign-in, so counting starts with the test body. expireAccessToken
        // adopts a session too, and the tests that expect zero refreshes rely on that not raising
        // this signal.
        QObject::connect(&client.auth(), &AuthClient::tokensRefreshed, [this] { ++refreshes; });
    }

    void TearDown() override
    {
        EnvConfig::install({});
        SecureStoreFixture::TearDown();
    }

    // Puts an expired access token into the client's session, as an hour of use would.
    void expireAccessToken()
    {
        // Works on a copy of the current session and changes only the access token and its expiry.
        // The refresh token stays usable, so a refresh can still succeed afterwards.
        auto &auth = BackendClient::instance().auth();
        BackendSession session = *auth.currentSession();
        session.accessToken = QString::fromStdString(backend.expiredTokenFor(member));
        // Zero must not make the client renew ahead of the request: the tests expecting two runs
        // need the backend to refuse the first one. An expiry one second in the past, as in
        // StoredTokensFollowTheClientsOwnRenewal, does cause a renewal.
        session.expiresAt = 0;
        auth.adoptSession(session);
    }

    // Counts before the request goes out, so refused attempts are included. The counter is held by
    // reference across the suspension and has to outlive the task.
    QCoro::Task<Json> countedRead(int &runs)
    {
        ++runs;
        co_return co_await BackendClient::instance().from("tax_configurations").select("id").execute();
    }

    orvek::test::TestBackend backend;
    orvek::test::TestBackend::Member member;
    // Goes up with each tokensRefreshed signal, whether withAuthRetry or the client's own renewal
    // caused the refresh.
    int refreshes = 0;
};

TEST_F(TokenRefresh, RefusedCallRefreshesOnceAndSucceedsOnRepeat)
{
    // Run 1 carries the expired token and is refused, one refresh follows, and run 2 succeeds: two
    // runs, one refresh.
    expireAccessToken();
    int runs = 0;
    auto task = withAuthRetry<Json>("fetchTaxes", [&] { return countedRead(runs); });
    EXPECT_TRUE(awaitTask(std::move(task)).is_array());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(refreshes, 1);
    // the stored pair is the client's pair: the next start restores from an unspent token
    const auto &session = BackendClient::instance().auth().currentSession();
    EXPECT_EQ(awaitTask(SecureStorage::getRefreshToken()), session->refreshToken);
    EXPECT_EQ(awaitTask(SecureStorage::readText(StorageKeys::accessToken)), session->accessToken);
}

TEST_F(TokenRefresh, StoredTokensFollowTheClientsOwnRenewal)
{
    keepStoredTokensInStep();
    auto &auth = BackendClient::instance().auth();
    BackendSession expiring = *auth.currentSession();
    // The access token is still the one issued at sign-in, so no refusal is expected; the past
    // expiry alone has to trigger the renewal. The read is made without withAuthRetry for the same
    // reason.
    expiring.expiresAt = QDateTime::currentSecsSinceEpoch() - 1;
    auth.adoptSession(expiring);
    int runs = 0;
    EXPECT_TRUE(awaitTask(countedRead(runs)).is_array());
    EXPECT_EQ(refreshes, 1);
    // the writes run on after the signal; wait until they landed
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return awaitTask(SecureStorage::getRefreshToken()) == auth.currentSession()->refreshToken;
    }, 20000));
    // Shows that the wait proved something: had the refresh token not changed, store and session
    // would have matched from the start.
    EXPECT_NE(auth.currentSession()->refreshToken, expiring.refreshToken);
}

TEST_F(TokenRefresh, ConcurrentRefusalsShareOneRefresh)
{
    expireAccessToken();
    int runsA = 0, runsB = 0;
    // The closure needs a name because a coroutine lambda reaches its captures through the closure
    // object, which must outlive every suspension.
    auto both = [&]() -> QCoro::Task<bool> {
        // QCoro tasks start at once, so both reads are under way before the first co_await.
        // Awaiting the first before creating the second would let the second start with the
        // renewed token, and it would run only once.
        auto a = withAuthRetry<Json>("readA", [&] { return countedRead(runsA); });
        auto b = withAuthRetry<Json>("readB", [&] { return countedRead(runsB); });
        const Json first = co_await a;
        const Json second = co_await b;
        co_return first.is_array() && second.is_array();
    };
    auto task = both();
    EXPECT_TRUE(awaitTask(std::move(task)));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(runsA, 2);
    EXPECT_EQ(runsB, 2);
}

TEST_F(TokenRefresh, SecondRefusalEndsAsTheFailure)
{
    int runs = 0;
    auto alwaysRefused = [&]() -> QCoro::Task<int> {
        ++runs;
        throw PostgrestException(QStringLiteral("JWT expired"), QStringLiteral("PGRST301"), nullptr, nullptr, 401);
        // Not reached, but the co_return makes the lambda a coroutine, so the exception is stored
        // in the task instead of leaving the call itself.
        co_return 0;
    };
    // The refresh between the two runs succeeds, since the stored refresh token is good. The
    // second 401 is then handed to the caller without a third run.
    auto task = withAuthRetry<int>("alwaysRefused", alwaysRefused);
    EXPECT_EQ(failureOf<PostgrestException>(std::move(task)).status(), 401);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(TokenRefresh, NoStoredRefreshTokenMeansNoRequestAndTheOriginalFailure)
{
    expireAccessToken();
    // Only the stored copy goes; the client's session still holds its refresh token. Zero
    // refreshes therefore shows that the retry depends on the stored one.
    awaitTask(SecureStorage::deleteKey(StorageKeys::refreshToken));
    int runs = 0;
    auto task = withAuthRetry<Json>("fetchTaxes", [&] { return countedRead(runs); });
    EXPECT_EQ(failureOf<PostgrestException>(std::move(task)).message(), QStringLiteral("JWT expired"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(TokenRefresh, RefusedRefreshStoresNothing)
{
    // A session the backend has ended: its refresh token is refused with 400.
    auto &client = BackendClient::instance();
    // Copied before the sign-out, so that the comparison below does not depend on what the
    // client's session holds afterwards.
    const QString refresh = client.auth().currentSession()->refreshToken;
    awaitTask(client.auth().signOut());
    EXPECT_FALSE(awaitTask(refreshAccessToken()));
    // Neither the sign-out nor the refused refresh may touch the stored token.
    EXPECT_EQ(awaitTask(SecureStorage::getRefreshToken()), refresh);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(TokenRefresh, OtherFailuresAreNotRetried)
{
    int runs = 0;
    auto conflict = [&]() -> QCoro::Task<int> {
        ++runs;
        // A unique key violation: the same table exception type as an expired token, but repeating
        // the call with new tokens would not help.
        throw PostgrestException(QStringLiteral("duplicate key value"), QStringLiteral("23505"), nullptr, nullptr, 409);
        co_return 0;
    };
    auto task = withAuthRetry<int>("insertTax", conflict);
    EXPECT_EQ(failureOf<PostgrestException>(std::move(task)).code(), QStringLiteral("23505"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(refreshes, 0);
}

struct FailureCase
{
    // Also becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    // Has to throw; a normal return fails the test.
    std::function<void()> raise;
    // Expected answer with the default text rule, where a 401 or an "Unauthorized" text can count.
    bool either;
    // Expected answer with AuthFailureText::Only401, where "Unauthorized" alone is not enough.
    bool only401;
};

class AuthorisationFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(AuthorisationFailure, FollowsTheConvention)
{
    // Caught as std::exception, so isAuthorisationFailure has to find out the real type itself.
    try {
        GetParam().raise();
        FAIL() << "raised nothing";
    } catch (const std::exception &e) {
        EXPECT_EQ(isAuthorisationFailure(e), GetParam().either);
        EXPECT_EQ(isAuthorisationFailure(e, AuthFailureText::Only401), GetParam().only401);
    }
}

// Status and text are varied separately. "upstream said 401" counts in both modes despite its
// status 502, while "Unauthorized: JWT invalid" with status 400 counts only in the default mode. A
// 401 found only in a function's details does not count, nor do network or plain exceptions,
// whatever their text says.
INSTANTIATE_TEST_SUITE_P(
    Each, AuthorisationFailure,
    ::testing::Values(
        FailureCase{"table_status_401", [] { throw PostgrestException("JWT expired", "PGRST301", nullptr, nullptr, 401); },
                    true, true},
        FailureCase{"table_message_unauthorized",
                    [] { throw PostgrestException("Unauthorized: JWT invalid", "PGRST301", nullptr, nullptr, 400); }, true,
                    false},
        FailureCase{"table_message_401", [] { throw PostgrestException("upstream said 401", {}, nullptr, nullptr, 502); },
                    true, true},
        FailureCase{"table_other", [] { throw PostgrestException("duplicate key", "23505", nullptr, nullptr, 409); },
                    false, false},
        FailureCase{"function_reason", [] { throw FunctionException(403, Json::object(), "Unauthorized"); }, true, false},
        FailureCase{"function_status_401", [] { throw FunctionException(401, Json::object(), ""); }, true, true},
        FailureCase{"function_details_only", [] { throw FunctionException(400, Json{{"msg", "401"}}, "Bad Request"); },
                    false, false},
        FailureCase{"storage_text", [] { throw StorageException("Unauthorized: invalid signature", 400); }, true, false},
        FailureCase{"network", [] { throw NetworkException(NetworkException::Kind::ConnectionRefused, "401 refused"); },
                    false, false},
        FailureCase{"plain", [] { throw std::runtime_error("unauthorized"); }, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

class ErrorReporting : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        AppExceptionsService::setCollector([this](Json record) -> QCoro::Task<> {
            delivered.push_back(std::move(record));
            co_return;
        });
    }
    void TearDown() override
    {
        // The collector captures this fixture, so it must be gone before the fixture is.
        AppExceptionsService::setCollector({});
        SecureStoreFixture::TearDown();
    }

    // Deliveries run on without being waited for: wait for the first one.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !delivered.empty(); }, 20000));
    }

    std::vector<Json> delivered;
};

TEST_F(ErrorReporting, RecordCarriesErrorContextStoreAndVersion)
{
    ExceptionReporter::reportError(PostgrestException("JWT expired", "PGRST301", nullptr, nullptr, 401), "at fetch",
                                   "fetchCategories");
    settle();
    // An ASSERT, because reading the first element of an empty vector would be undefined.
    ASSERT_EQ(delivered.size(), 1u);
    const Json &r = delivered[0];
    EXPECT_EQ(r["type"], "exception");
    EXPECT_NE(r["error"].get<std::string>().find("JWT expired"), std::string::npos);
    EXPECT_EQ(r["stack"], "at fetch");
    EXPECT_EQ(r["context"], "fetchCategories");
    EXPECT_TRUE(r["extra"].is_null());
    // No session is open in this test, which is what "anonymous" stands for in a record.
    EXPECT_EQ(r["store_id"], "anonymous");
    EXPECT_EQ(r["metadata"]["app_version"], AppExceptionsService::appVersion().toStdString());
    EXPECT_NE(AppExceptionsService::appVersion().indexOf(u'+'), -1);
    EXPECT_EQ(r["metadata"]["device_name"], "Unknown");
    EXPECT_TRUE(r.contains("flavor"));
}

TEST_F(ErrorReporting, RecordNamesTheStoreOfTheSession)
{
    // An earlier test in the same process may have initialised the client already; when this test
    // runs alone, it makes one itself.
    BackendClient &client = BackendClient::isInitialized()
                                ? BackendClient::instance()
                                : BackendClient::initialize(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("key"));
    Session::open(client, SessionDetails{QStringLiteral("store-7"), {}, {}, {}, false, {}});
    ExceptionReporter::reportError(QStringLiteral("boom"), {}, "saveBill");
    settle();
    // Closed before the ASSERT, which returns on failure and would otherwise leave the session
    // open for later tests.
    Session::close(client);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]["store_id"], "store-7");
    // An empty stack is recorded as null, not as an empty string.
    EXPECT_TRUE(delivered[0]["stack"].is_null());
}

TEST_F(ErrorReporting, FailingDeliveryStaysWithTheReporter)
{
    bool tried = false;
    AppExceptionsService::setCollector([&](Json) -> QCoro::Task<> {
        tried = true;
        throw std::runtime_error("collector down");
        co_return;
    });
    EXPECT_NO_THROW(ExceptionReporter::reportError(QStringLiteral("boom"), {}, "op"));
    // Waiting for the flag proves that the collector really ran and threw, so the check above did
    // not pass merely because nothing was delivered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tried; }, 20000));
}

TEST(ServiceFailure, LogLineFollowsTheConvention)
{
    // A table exception gives "Error" and its bare message; the other two give "Exception" and
    // their whole text. A stack, when given, follows on its own line.
    EXPECT_EQ(serviceFailureLogLine("fetchCategories",
                                    PostgrestException("JWT expired", "PGRST301", nullptr, nullptr, 401), "#0 main"),
              QStringLiteral("fetchCategories Error: JWT expired\n#0 main"));
    EXPECT_EQ(serviceFailureLogLine("getStore", FunctionException(500, Json{{"error", "boom"}}, "Internal Server Error")),
              QStringLiteral("getStore Exception: FunctionException(status: 500, details: {\"error\":\"boom\"}, "
                             "reasonPhrase: Internal Server Error)"));
    EXPECT_EQ(serviceFailureLogLine("saveBill", std::runtime_error("disk full")),
              QStringLiteral("saveBill Exception: disk full"));
}

} // namespace token_refresh_test
