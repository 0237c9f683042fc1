/*
 * Runs the buttons of the register screen. Each sign-up button raises its own busy flag for one
 * second through pause(), and then either opens the account setup or shows a message; signing in
 * navigates at once.
 */
#include "people/screens/register/controllers/register_controller.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QPointer>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace orvek {

using namespace std::chrono_literals;

// The member pointers let one coroutine serve both buttons. After the sleep the guarded pointer is
// tested before any member is touched, since the controller may have been destroyed meanwhile.
QCoro::Task<bool> RegisterController::pause(bool RegisterController::*flag, void (RegisterController::*changed)())
{
    this->*flag = true;
    emit(this->*changed)();
    QPointer<RegisterController> self(this);
    co_await QCoro::sleepFor(1s);
    if (!self)
        co_return false;
    this->*flag = false;
    emit(this->*changed)();
    co_return true;
}

QCoro::Task<> RegisterController::handleDirectSignup()
{
    if (isDirectLoading_)
        co_return;
    // The task starts running when called, so the busy flag is already set before the wait; a
    // second press half a second later returns at the test above.
    auto waited = pause(&RegisterController::isDirectLoading_, &RegisterController::isDirectLoadingChanged);
    if (co_await waited)
        Router::instance().push(QString::fromUtf8("/accountsetup"));
}

QCoro::Task<> RegisterController::handleResellerSignup()
{
    if (isResellerLoading_)
        co_return;
    auto waited = pause(&RegisterController::isResellerLoading_, &RegisterController::isResellerLoadingChanged);
    if (co_await waited)
        Messenger::instance().toast(QString::fromUtf8("Coming soon!"));
}

void RegisterController::directSignup()
{
    handleDirectSignup();
}

void RegisterController::resellerSignup()
{
    handleResellerSignup();
}

void RegisterController::signIn()
{
    Router::instance().offAll(QString::fromUtf8("/login"));
}

} // namespace orvek
