#include "store/screens/setupsuccess/controllers/setupsuccess_controller.h"

#include "core/router.h"

#include <QPointer>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace orvek {

using namespace std::chrono_literals;

void SetupsuccessController::startBilling()
{
    pauseThenSignIn();
}

QCoro::Task<> SetupsuccessController::pauseThenSignIn()
{
    if (isLoading())
        co_return;
    setLoading(true);
    QPointer<SetupsuccessController> self(this);
    co_await QCoro::sleepFor(1s);
    if (!self)
        co_return;
    // Replacing the stack releases this controller; the flag is cleared only if it lives.
    Router::instance().offAll(QString::fromLatin1("/login"));
    if (self)
        setLoading(false);
}

} // namespace orvek
