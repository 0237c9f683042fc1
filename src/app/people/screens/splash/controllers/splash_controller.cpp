/*
 * Holds the app at its start until the backend can be reached, then routes by the stored sign-in
 * flag. onInit starts a loop that probes the backend and, on failure, shows what fits: a question
 * about a refused certificate, a notice that the backend speaks HTTPS, or a connection error. Once
 * that is dealt with, the loop probes again. It ends when the backend answers, the user declines
 * the certificate, or the controller is gone.
 */
#include "people/screens/splash/controllers/splash_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/storages/backend_certificate_pins.h"
#include "core/storages/secure_storage.h"
#include "core/utils/api_list.h"
#include "platform/backend_client/backend_client.h"
#include "widgets/shared_parts.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSplash, "orvek.splash")

namespace orvek {

namespace {

// A static inside a function is built on first use, so the override does not depend on the order
// in which globals are set up. It is one value for the whole process, shared by all controllers.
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
    auto checking = checkConnection();
    const Reachability::Answer answer = co_await checking;
    co_return answer.reachable;
}

QUrl SplashController::probedUrl()
{
    // An empty override means none was set, and the configured backend address is probed.
    return probeOverride().isEmpty() ? QUrl(ApiList::baseSupabaseUrl()) : probeOverride();
}

QCoro::Task<Reachability::Answer> SplashController::checkConnection()
{
    const QUrl url = probedUrl();
    // Stays null when the client is not initialized, and the probe then runs without the client's
    // certificate trust. The shared pointer keeps the trust alive until the probe has ended.
    std::shared_ptr<const CertificateTrust> trust;
    if (BackendClient::isInitialized())
        trust = BackendClient::instance().sharedCertificateTrust();
    auto probing = Reachability::probe(url, trust);
    co_return co_await probing;
}

QCoro::Task<> SplashController::checkUntilReachable()
{
    QPointer<SplashController> self(this);
    for (;;) {
        auto checking = checkConnection();
        const Reachability::Answer answer = co_await checking;
        if (!self)
            co_return; // "/splash" was left meanwhile
        if (answer.reachable) {
            co_await checkForUpdate();
            co_return;
        }
        // Tested before the HTTPS notice, so a refused certificate leads to the question and not
        // to a message about the address.
        if (!answer.refusedCertificate.isEmpty()) {
            auto asking = askAboutCertificate(answer.refusedCertificate);
            const bool goOn = co_await asking;
            if (!self)
                co_return;
            if (!goOn) {
                QCoreApplication::quit();
                co_return;
            }
            // Goes straight to a new probe, which now runs against whatever the answer has pinned.
            continue;
        }
        if (answer.speaksHttps) {
            const QUrl probed = probedUrl();
            const QString address = probed.host() + QLatin1Char(':') + QString::number(probed.port());
            auto telling = showBackendSpeaksHttps(address);
            co_await telling;
        } else {
            auto telling = showInternetConnectionError();
            co_await telling;
        }
        if (!self)
            co_return;
    }
}

QCoro::Task<bool> SplashController::askAboutCertificate(QString presented)
{
    QPointer<SplashController> self(this);
    if (!BackendClient::isInitialized())
        co_return false;
    // Both values are read before the sheet opens, so the certificate is later kept for the
    // address the user was shown, even if the client changes meanwhile.
    const QString backend = BackendClient::instance().baseUrl();
    const QString accepted = BackendClient::instance().certificateTrust().pinned();
    const QVariantMap shown{{QStringLiteral("address"), BackendCertificatePins::addressOf(backend)},
                            {QStringLiteral("fingerprint"), presented},
                            {QStringLiteral("accepted"), accepted}};
    auto sheet = Messenger::instance().openSheet(QString::fromLatin1(certificateSheet), shown, true);
    const QVariant answer = co_await sheet;
    // Closed without an answer (a tap beside the sheet): asked again.
    if (!answer.isValid())
        co_return true;
    if (!answer.toBool())
        co_return false;
    // The certificate is kept and pinned only when none had been accepted before. Where one had, a
    // yes stores nothing and merely leads to another probe.
    if (accepted.isEmpty() && self && BackendClient::isInitialized()) {
        try {
            auto keeping = BackendCertificatePins::keep(backend, presented);
            co_await keeping;
        } catch (const std::exception &error) {
            // Trusted for this run; the owner is asked again at the next start.
            qCWarning(lcSplash).noquote() << "Keeping the backend's accepted certificate failed:" << error.what();
        }
        // Stands after the try block so that a failed write still pins the certificate for this
        // run. The client is tested again because it may have gone during the write.
        if (BackendClient::isInitialized())
            BackendClient::instance().certificateTrust().pin(presented);
    }
    co_return true;
}

QCoro::Task<> SplashController::checkForUpdate()
{
    co_await _goNext();
}

QCoro::Task<> SplashController::_goNext()
{
    QPointer<SplashController> self(this);
    // Starts as false so that a failed read falls through to the welcome screen.
    bool signedIn = false;
    try {
        signedIn = co_await SecureStorage::getLoginStatus();
    } catch (const std::exception &error) {
        // A store that cannot be read is treated as a device that never signed in.
        qCWarning(lcSplash).noquote() << "Reading the signed-in flag failed:" << error.what();
    }
    if (!self)
        co_return;
    // The flag does not skip the sign-in: a device that has signed in goes to the login screen,
    // any other to the welcome screen.
    Router::instance().off(signedIn ? QString::fromLatin1("/login") : QString::fromLatin1("/welcome"));
}

} // namespace orvek
