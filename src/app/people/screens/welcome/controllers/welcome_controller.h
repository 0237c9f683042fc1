#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The two ways in: sign up a new store or sign in to an existing one. Each button has
// its own busy flag, set during a short pause before the route changes.
class WelcomeController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by WelcomeBinding")
    Q_PROPERTY(bool isCreatingStore READ isCreatingStore NOTIFY isCreatingStoreChanged)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY isSigningInChanged)
public:
    using Controller::Controller;

    bool isCreatingStore() const { return isCreatingStore_; }
    bool isSigningIn() const { return isSigningIn_; }

    // The button actions; each returns at once and navigates after its pause.
    Q_INVOKABLE void createStore();
    Q_INVOKABLE void signIn();

signals:
    void isCreatingStoreChanged();
    void isSigningInChanged();

private:
    QCoro::Task<> pauseThenReplace(bool WelcomeController::*flag, void (WelcomeController::*changed)(),
                                   QString route);

    bool isCreatingStore_ = false;
    bool isSigningIn_ = false;
};

} // namespace orvek
