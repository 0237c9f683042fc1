/*
 * Brings up a seeded backend for each test and takes it down again. The hash cost and the throttle
 * policy are set through free functions and not on the backend object, so SetUp sets both before
 * the first PIN is stored.
 */
#include "backend/signin/signin_backend_fixture.h"

#include "backend/auth/pin_attempts.h"
#include "backend/auth/pin_hash.h"


namespace orvek::test {

void SigninBackendTest::SetUp()
{
    backend::auth::setPinHashCost(backend::auth::PinHashCost::minimal());
    backend::auth::setPinThrottlePolicy({});
    backend = std::make_unique<TestBackend>();
    http = std::make_unique<TestHttp>(backend->url(), backend->anonKey());
    member = backend->createStoreWithMember("Corner Shop", "+919876543210");
    setMemberPin(*backend, member, kPin);
}

void SigninBackendTest::TearDown()
{
    // A test may have set its own policy; the defaults go back so that it does not reach later
    // tests.
    backend::auth::setPinThrottlePolicy({});
    http.reset();
    backend.reset();
}

HttpResult SigninBackendTest::signIn(const std::string &phone, const std::string &pin)
{
    return http->post("/functions/v1/login_with_pin", {{"mobile_number", phone}, {"pin", pin}});
}

} // namespace orvek::test
