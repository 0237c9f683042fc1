#pragma once

#include "core/controller.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The first screen: once the backend answers, it goes to the PIN sign-in when this
// device has signed in before, else to the welcome screen. Without an answer it shows
// the no-connection screen and checks again when that screen is closed.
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

private:
    QCoro::Task<> checkUntilReachable();
    QCoro::Task<> _goNext();
};

} // namespace orvek
