/*
 * Opens the splash route and checks where it leads: to "/login" or "/welcome" by the stored
 * sign-in flag, or to a sheet when the backend can't be reached or its certificate isn't accepted.
 * A test sets the probe address first and then opens "/splash", which starts the work. Sheet
 * answerers stand in for the user; they run while waitUntil turns the event loop, so a test can
 * also use them to change conditions between two tries.
 */
#include "e2e/signin/signin_e2e_fixture.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/storages/backend_certificate_pins.h"
#include "core/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"
#include "backend/http/http_server.h"
#include "people/screens/splash/controllers/splash_controller.h"
#include "support/await_task.h"

#include <QTcpServer>
#include <QTest>

namespace orvek::test {
namespace {

// Listening without naming a port lets the system choose a free one. Once the server is closed, a
// connection to that port finds no listener, which is how the tests play offline.
QUrl closedPortUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

class SplashTest : public SigninE2ETest
{
protected:
    void TearDown() override
    {
        // The probe address is static and outlives the test, so it is put back before the base
        // class takes down the rest.
        SplashController::setProbeUrl({});
        SigninE2ETest::TearDown();
    }

    // The shop's backend on its network: https with the certificate it made.
    void useHttpsBackend()
    {
        // The base SetUp has already pointed the client at the plain backend. Client and probe
        // both move to this one, so its answer count covers the traffic of either.
        shopBackend = std::make_unique<TestBackend>(TestBackend::Transport::Https);
        BackendClient::initialize(shopBackend->url().toString(), shopBackend->anonKey());
        SplashController::setProbeUrl(shopBackend->url());
    }
    // Counts answers, not connections: it is still 0 when a sheet already shows the certificate
    // read from this backend.
    qint64 answered() const { return shopBackend->backend().answerTotals().answers; }
    std::optional<QString> pinned()
    {
        return awaitTask(BackendCertificatePins::read(shopBackend->url().toString()));
    }

    struct Sheet
    {
        QString file, address, fingerprint, accepted;
    };
    // Answers every sheet with `answer`, noting what it showed.
    void answerSheets(QList<Sheet> &shown, std::function<QVariant(int shownSoFar)> answer)
    {
        // The list is held by reference and must outlive any sheet still to be answered, while the
        // answer function is copied. The count is taken after the append, so the first sheet gets
        // 1.
        Messenger::instance().setSheetAnswerer([&shown, answer](const QString &file, const QVariantMap &properties) {
            shown.append({file, properties.value("address").toString(), properties.value("fingerprint").toString(),
                          properties.value("accepted").toString()});
            return answer(int(shown.size()));
        });
    }

    std::unique_ptr<TestBackend> shopBackend;
};

TEST_F(SplashTest, TheFirstConnectionShowsTheCertificateAndTrustsItOnlyOnceAccepted)
{
    useHttpsBackend();
    const QString served = shopBackend->certificateFingerprint();
    QList<Sheet> shown;
    answerSheets(shown, [&](int count) {
        // Nothing reached the backend before the owner accepted its certificate.
        EXPECT_EQ(answered(), 0) << "sheet " << count;
        EXPECT_FALSE(pinned().has_value());
        // A tap beside the sheet asks again; then the owner trusts it.
        return count == 1 ? QVariant() : QVariant(true);
    });
    Router::instance().offAll("/splash");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/welcome"; }));
    // One sheet for the dismissal and one for the acceptance.
    ASSERT_EQ(shown.size(), 2);
    for (const Sheet &sheet : shown) {
        EXPECT_EQ(sheet.file, SplashController::certificateSheet);
        EXPECT_EQ(sheet.fingerprint, served);
        EXPECT_TRUE(sheet.accepted.isEmpty());
        EXPECT_EQ(sheet.address, QStringLiteral("https://127.0.0.1:%1").arg(shopBackend->url().port()));
    }
    EXPECT_EQ(pinned(), served);
    EXPECT_GT(answered(), 0);

    // The next start trusts it without asking.
    shown.clear();
    // Initializing the client again plays a restart. The kept fingerprint has to be handed to the
    // new client before the splash opens, or the certificate would be unknown to it.
    awaitTask(BackendCertificatePins::trustKept(
        BackendClient::initialize(shopBackend->url().toString(), shopBackend->anonKey())));
    Router::instance().offAll("/splash");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/welcome"; }));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SplashTest, AChangedCertificateIsRefusedWithBothFingerprintsAndNothingSent)
{
    useHttpsBackend();
    const QString served = shopBackend->certificateFingerprint();
    // Swaps only the first character, so the fingerprint keeps its length but can't equal the
    // served one: "A1..." becomes "B1...", and "7F..." becomes "AF...".
    const QString trusted = (served.startsWith(u'A') ? QStringLiteral("B") : QStringLiteral("A")) + served.mid(1);
    awaitTask(BackendCertificatePins::keep(shopBackend->url().toString(), trusted));
    awaitTask(BackendCertificatePins::trustKept(BackendClient::instance()));
    QList<Sheet> shown;
    answerSheets(shown, [&](int count) {
        // Each retry meets the same certificate and would bring up another sheet. Leaving the
        // splash from inside the second one ends the cycle, and the final path check shows that
        // the late "Retry" doesn't navigate.
        if (count == 2)
            Router::instance().offAll("/setupsuccess"); // the owner leaves it there
        return QVariant(true); // "Retry"
    });
    Router::instance().offAll("/splash");
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }));
    for (const Sheet &sheet : shown) {
        EXPECT_EQ(sheet.fingerprint, served);
        EXPECT_EQ(sheet.accepted, trusted);
    }
    EXPECT_EQ(answered(), 0);
    EXPECT_EQ(pinned(), trusted) << "a retry accepts nothing";
    EXPECT_EQ(Router::instance().paths(), QStringList{"/setupsuccess"});
}

TEST_F(SplashTest, OfflineShowsTheRetryScreenAndGoesOnOnceTheBackendAnswers)
{
    SplashController::setProbeUrl(closedPortUrl());
    int retryScreens = 0;
    Messenger::instance().setSheetAnswerer([&](const QString &file, const QVariantMap &) {
        EXPECT_EQ(file, "widgets/InternetConnectionError.qml");
        // The first retry still meets the closed port and brings up the second sheet. Only then
        // does the probe get a live address, so the third try succeeds and the count ends at 2.
        if (++retryScreens == 2)
            SplashController::setProbeUrl(backend->url()); // the network is back
        return QVariant(true);
    });
    // The stored flag decides the destination once the probe succeeds: "/login" here, not
    // "/welcome".
    QCoro::waitFor(SecureStorage::setLoginStatus(true));
    Router::instance().offAll("/splash");
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/login"; }));
    EXPECT_EQ(retryScreens, 2);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
}

TEST_F(SplashTest, OnlyTheExactTextTrueCountsAsSignedIn)
{
    SplashController::setProbeUrl(backend->url());
    for (const auto &[stored, route] : {std::pair{"true", "/login"}, std::pair{"TRUE", "/welcome"},
                                        std::pair{"1", "/welcome"}, std::pair{"", "/welcome"}}) {
        QCoro::waitFor(SecureStorage::writeText("is_logged_in", QString::fromLatin1(stored)));
        Router::instance().offAll("/splash");
        // Waits for any route other than the splash, so a wrong destination fails at once in the
        // next check, with the stored text in the message, and not by timeout.
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() != "/splash"; }));
        EXPECT_EQ(Router::instance().currentPath(), route) << stored;
    }
}

TEST_F(SplashTest, ASplashAlreadyLeftNeverNavigates)
{
    SplashController::setProbeUrl(closedPortUrl());
    int retryScreens = 0;
    Messenger::instance().setSheetAnswerer([&](const QString &, const QVariantMap &) {
        ++retryScreens;
        return QVariant(true);
    });
    Router::instance().offAll("/splash");
    Router::instance().offAll("/setupsuccess"); // left before the probe answered
    // An event that must not happen can't be waited for. The fixed pause gives a late probe result
    // time to raise a sheet or change the route.
    QTest::qWait(500);
    EXPECT_EQ(retryScreens, 0);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/setupsuccess"});
}

} // namespace
} // namespace orvek::test
