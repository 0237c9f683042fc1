/*
 * Both button actions run one coroutine, told by member pointers which busy flag and which change
 * signal to use. It raises the flag, waits one second, lowers it and hands the route to the
 * router.
 */
#include "people/screens/welcome/controllers/welcome_controller.h"

#include "core/router.h"

#include <QPointer>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace orvek {

using namespace std::chrono_literals;

void WelcomeController::createStore()
{
    pauseThenReplace(&WelcomeController::isCreatingStore_, &WelcomeController::isCreatingStoreChanged,
                            QString::fromLatin1("/accountsetup"));
}

void WelcomeController::signIn()
{
    pauseThenReplace(&WelcomeController::isSigningIn_, &WelcomeController::isSigningInChanged,
                            QString::fromLatin1("/login"));
}

QCoro::Task<> WelcomeController::pauseThenReplace(bool WelcomeController::*flag,
                                                  void (WelcomeController::*changed)(), QString route)
{
    if (this->*flag)
        co_return; // the button is disabled while its pause runs
    this->*flag = true;
    emit(this->*changed)();
    QPointer<WelcomeController> self(this);
    co_await QCoro::sleepFor(1s);
    if (!self)
        co_return; // the screen was left during the pause
    // The flag goes down before the navigation, so the coroutine does not touch the controller
    // once the route has changed.
    this->*flag = false;
    emit(this->*changed)();
    Router::instance().off(route);
}

} // namespace orvek
