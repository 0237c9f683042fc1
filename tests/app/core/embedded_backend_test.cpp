/*
 * Starts the embedded backend from configuration values and checks when it listens and when it
 * refuses to. Each start test installs its settings first, then starts the backend with a
 * temporary data folder, and the teardown stops it again. The order matters because the backend
 * and the configuration are both reached through static calls, not through an object the test
 * owns. A separate table of addresses tests the URL check without starting anything.
 */
#include "core/utils/embedded_backend.h"
#include "core/utils/env_config.h"
#include "platform/backend_client/backend_client.h"
#include "support/task_failure.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace {

// Port 0 lets the system pick an unused port. The probe closes when the function returns, which
// frees that port for the backend to listen on.
quint16 freePort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

class EmbeddedBackendStart : public ::testing::Test
{
protected:
    void configure(const QString &url, const QString &flag = QStringLiteral("true"))
    {
        EnvConfig::install({{"SUPABASE_URL", url}, {"SUPABASE_KEY", "embedded-test-key"}, {"ORVEK_EMBEDDED_BACKEND", flag}});
    }
    // Runs before the member data is destroyed, so the backend is stopped before its folder is
    // removed. The empty configuration keeps the settings of this test out of the next one.
    void TearDown() override
    {
        EmbeddedBackend::stop();
        EnvConfig::install({});
    }
    QTemporaryDir data;
};

TEST_F(EmbeddedBackendStart, ListensOnTheConfiguredLoopbackPortWithTheConfiguredKey)
{
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(freePort());
    configure(url);
    ASSERT_EQ(EmbeddedBackend::startIfConfigured(data.path()), EmbeddedBackend::Outcome::Started);
    EXPECT_TRUE(EmbeddedBackend::isRunning());

    // An answer (not a transport failure) from the backend proves it listens there
    // and takes the key: an unknown procedure is refused by name.
    BackendClient client(url, QStringLiteral("embedded-test-key"));
    EXPECT_EQ(failureOf<PostgrestException>(client.rpc("no_such_procedure")).code(), QStringLiteral("PGRST202"));
    BackendClient wrongKey(url, QStringLiteral("another-key"));
    // Status 401 for the same call with another key shows that the key decides the answer, not the
    // unknown procedure.
    EXPECT_EQ(failureOf<PostgrestException>(wrongKey.rpc("no_such_procedure")).status(), 401);
}

TEST_F(EmbeddedBackendStart, BusyPortStopsStartUp)
{
    // The occupant must live until the end of the test, since its open socket is what keeps the
    // port busy during the start.
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    configure(QStringLiteral("http://127.0.0.1:%1").arg(occupant.serverPort()));
    EXPECT_EQ(EmbeddedBackend::startIfConfigured(data.path()), EmbeddedBackend::Outcome::Failed);
    EXPECT_FALSE(EmbeddedBackend::isRunning());
}

struct UrlCase
{
    const char *name;
    const char *url;
    bool accepted;
};

class EmbeddedBackendUrls : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(EmbeddedBackendUrls, OnlyLoopbackWithAPort)
{
    // checkListenUrl answers with an empty result for a URL it accepts, so isEmpty is compared
    // with accepted.
    EXPECT_EQ(EmbeddedBackend::checkListenUrl(QUrl(GetParam().url)).isEmpty(), GetParam().accepted);
}

// The last argument names each test after its case. GoogleTest allows letters, digits and
// underscores in such names and wants them unique, which new entries must respect.
INSTANTIATE_TEST_SUITE_P(Each, EmbeddedBackendUrls,
                         ::testing::Values(UrlCase{"ipv4_loopback", "http://127.0.0.1:54329", true},
                                           UrlCase{"localhost", "http://localhost:54329", true},
                                           UrlCase{"ipv6_loopback", "http://[::1]:54329", true},
                                           UrlCase{"lan_address", "http://192.168.1.20:54329", false},
                                           UrlCase{"any_address", "http://0.0.0.0:54329", false},
                                           UrlCase{"hosted", "https://example.supabase.co", false},
                                           UrlCase{"no_port", "http://127.0.0.1", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(EmbeddedBackendStart, NonLoopbackHostIsRefusedBeforeListening)
{
    configure(QStringLiteral("http://0.0.0.0:%1").arg(freePort()));
    EXPECT_EQ(EmbeddedBackend::startIfConfigured(data.path()), EmbeddedBackend::Outcome::Failed);
    EXPECT_FALSE(EmbeddedBackend::isRunning());
}

// The address is one the URL check refuses, so getting NotConfigured and not Failed shows that the
// flag decides before the URL does.
TEST_F(EmbeddedBackendStart, OffUnlessAskedFor)
{
    configure(QStringLiteral("http://192.168.1.20:54329"), QStringLiteral("false"));
    EXPECT_EQ(EmbeddedBackend::startIfConfigured(data.path()), EmbeddedBackend::Outcome::NotConfigured);
}

} // namespace
