#include "people/screens/splash/controllers/splash_controller.h"

#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "core/utils/api_list.h"
#include "platform/reachability/reachability.h"
#include "widgets/shared_parts.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSplash, "orvek.splash")

namespace orvek {

namespace {

QUrl &probeOverride()
{
    static QUrl url;
    return url;
}

} // namespace

void SplashController::setProbeUrl(const QUrl &url)
{
    probeOverride() = url;
}

void SplashController::onInit()
{
    checkForUpdates();
}

void SplashController::checkForUpdates()
{
    checkUntilReachable();
}

QCoro::Task<bool> SplashController::checkInternetConnection()
{
    const QUrl url = probeOverride().isEmpty() ? QUrl(ApiList::baseSupabaseUrl()) : probeOverride();
    co_return co_await Reachability::probe(url);
}

QCoro::Task<> SplashController::checkUntilReachable()
{
    QPointer<SplashController> self(this);
    for (;;) {
        const bool reachable = co_await checkInternetConnection();
        if (!self)
            co_return; // "/splash" was left meanwhile
        if (reachable) {
            co_await checkForUpdate();
            co_return;
        }
        co_await showInternetConnectionError();
        if (!self)
            co_return;
    }
}

QCoro::Task<> SplashController::checkForUpdate()
{
    co_await _goNext();
}

QCoro::Task<> SplashController::_goNext()
{
    QPointer<SplashController> self(this);
    bool signedIn = false;
    try {
        signedIn = co_await SecureStorage::getLoginStatus();
    } catch (const std::exception &error) {
        // A store that cannot be read is treated as a device that never signed in.
        qCWarning(lcSplash).noquote() << "Reading the signed-in flag failed:" << error.what();
    }
    if (!self)
        co_return;
    Router::instance().off(signedIn ? QString::fromLatin1("/login") : QString::fromLatin1("/welcome"));
}

} // namespace orvek
