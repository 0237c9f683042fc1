#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// How a new store starts: signing up directly, or through a reseller (not offered
// yet). Each button has its own busy flag, set during a short pause.
class RegisterController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by RegisterBinding")
    Q_PROPERTY(bool isDirectLoading READ isDirectLoading NOTIFY isDirectLoadingChanged)
    Q_PROPERTY(bool isResellerLoading READ isResellerLoading NOTIFY isResellerLoadingChanged)
public:
    using Controller::Controller;

    bool isDirectLoading() const { return isDirectLoading_; }
    bool isResellerLoading() const { return isResellerLoading_; }

    QCoro::Task<> handleDirectSignup();
    QCoro::Task<> handleResellerSignup();

    // The view's buttons; each returns at once.
    Q_INVOKABLE void directSignup();
    Q_INVOKABLE void resellerSignup();
    Q_INVOKABLE void signIn();

signals:
    void isDirectLoadingChanged();
    void isResellerLoadingChanged();

private:
    // Sets the flag, waits a second, clears it; false when the screen was left meanwhile.
    QCoro::Task<bool> pause(bool RegisterController::*flag, void (RegisterController::*changed)());

    bool isDirectLoading_ = false;
    bool isResellerLoading_ = false;
};

} // namespace orvek
