#pragma once

#include "core/controller.h"
#include "platform/reachability/reachability.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The first screen: once the backend answers, it goes to the PIN sign-in when this
// device has signed in before, else to the welcome screen. Without an answer it shows
// the no-connection screen and checks again when that screen is closed. A backend on
// https whose certificate no authority vouches for is shown to the owner at the first
// connection and trusted from then on by its fingerprint; a certificate other than
// that one is refused and said so.
class SplashController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by SplashBinding")
public:
    using Controller::Controller;

    void onInit() override;

    // Starts the check and returns at once.
    void checkForUpdates();
    QCoro::Task<bool> checkInternetConnection();
    QCoro::Task<> checkForUpdate();

    // Where the reachability probe goes (the configured backend by default).
    static void setProbeUrl(const QUrl &url);
    // What the start-up probe asks: the configured backend, or what a test set.
    static QUrl probedUrl();

    // Where the certificate sheet lives.
    static constexpr auto certificateSheet = "people/screens/splash/views/BackendCertificateSheet.qml";

private:
    QCoro::Task<> checkUntilReachable();
    QCoro::Task<Reachability::Answer> checkConnection();
    // The certificate the backend presented, to the owner: accepted (true) at the first
    // connection, or after a change tried again (true); false leaves the application.
    QCoro::Task<bool> askAboutCertificate(QString presented);
    QCoro::Task<> _goNext();
};

} // namespace orvek
