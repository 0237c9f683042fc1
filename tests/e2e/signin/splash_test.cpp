#include "e2e/signin/signin_e2e_fixture.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "people/screens/splash/controllers/splash_controller.h"

#include <QTcpServer>
#include <QTest>

namespace orvek::test {
namespace {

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
        SplashController::setProbeUrl({});
        SigninE2ETest::TearDown();
    }
};

TEST_F(SplashTest, OfflineShowsTheRetryScreenAndGoesOnOnceTheBackendAnswers)
{
    SplashController::setProbeUrl(closedPortUrl());
    int retryScreens = 0;
    Messenger::instance().setSheetAnswerer([&](const QString &file, const QVariantMap &) {
        EXPECT_EQ(file, "widgets/InternetConnectionError.qml");
        if (++retryScreens == 2)
            SplashController::setProbeUrl(backend->url()); // the network is back
        return QVariant(true);
    });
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
    QTest::qWait(500);
    EXPECT_EQ(retryScreens, 0);
    EXPECT_EQ(Router::instance().paths(), QStringList{"/setupsuccess"});
}

} // namespace
} // namespace orvek::test
