/*
 * Builds and takes down the world a sign-in test runs in: a local backend with one seeded member,
 * a client pointed at it, the application's routes and an empty message history. The router,
 * controller registry, messenger and client are process-wide, so what a test leaves in them has to
 * be cleared by hand, while the backend still runs. The waiting helpers turn the event loop, which
 * lets asynchronous work finish under a synchronous test.
 */
#include "e2e/signin/signin_e2e_fixture.h"

#include "backend/auth/pin_attempts.h"
#include "backend/auth/pin_hash.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/session/session.h"
#include "people/screens/login/controllers/login_controller.h"
#include "platform/backend_client/backend_client.h"
#include "routes/app_pages.h"

#include <QTest>
#include <qcoro/qcorotask.h>

namespace orvek::test {

void SigninE2ETest::SetUp()
{
    SecureStoreFixture::SetUp();
    backend::auth::setPinHashCost(backend::auth::PinHashCost::minimal());
    backend::auth::setPinThrottlePolicy({});
    backend = std::make_unique<test::TestBackend>();
    member = backend->createStoreWithMember("Corner Shop", kPhone);
    backend->sql("UPDATE store_members SET display_name = 'Asha' WHERE id = ?", {member.memberId});
    test::setMemberPin(*backend, member, kPin);
    BackendClient::initialize(backend->url().toString(), backend->anonKey());
    Router::instance().setRoutes(AppPages::routes());
    Messenger::instance().clearHistory();
}

void SigninE2ETest::TearDown()
{
    Router::instance().reset();
    ControllerRegistry::instance().clear();
    Session::close(BackendClient::instance());
    Messenger::instance().setDialogAnswerer({});
    Messenger::instance().setSheetAnswerer({});
    Messenger::instance().clearHistory();
    // The released routes' handles finish on the next turn of the event loop.
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions queued, so they are delivered here by name, before
    // the backend goes away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    backend.reset();
    backend::auth::setPinThrottlePolicy({});
    SecureStoreFixture::TearDown();
}

bool SigninE2ETest::waitUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 15000);
}

QMap<QString, QString> SigninE2ETest::storedValues()
{
    return QCoro::waitFor(fileStore->readAll());
}

void SigninE2ETest::typePin(const QString &pin)
{
    auto *controller = ControllerRegistry::instance().find<LoginController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !controller->mobile().isEmpty(); }));
    for (const QChar digit : pin)
        controller->addPinDigit(QString(digit));
    // The digits alone start the sign-in. The controller is looked up afresh on each check because
    // a successful sign-in changes the route and may release it; a missing controller therefore
    // counts as finished.
    ASSERT_TRUE(waitUntil([] {
        auto *current = ControllerRegistry::instance().find<LoginController>();
        return !current || !current->isLoading();
    }));
}

} // namespace orvek::test
