/*
 * Drives sign-up through the screen controllers, without touching widgets: the account setup
 * controller takes the phone, the verification controller takes the code read from the outbox, and
 * the store details controller submits the form. Each step finds its controller in the registry
 * only after the router has moved to its screen, so the order of the steps is fixed.
 */
#include "e2e/signup/signup_e2e_fixture.h"

#include "core/router.h"
#include "store/screens/accountsetup/controllers/accountsetup_controller.h"
#include "store/screens/storedetails/controllers/storedetails_controller.h"
#include "people/screens/verification/controllers/verification_controller.h"
#include "support/await_task.h"
#include "support/outbox.h"

namespace orvek::test {

std::string SignupE2ETest::code(const std::string &purpose) const
{
    return test::lastOutboxCode(backend->dataDir(), kNewPhone, purpose);
}

void SignupE2ETest::reachStoreDetails()
{
    Router::instance().offAll("/accountsetup");
    auto *setup = current<AccountsetupController>();
    ASSERT_NE(setup, nullptr);
    setup->phone()->setText("90000 12345"); // blanks as people type them
    setup->setTermsAccepted(true);
    awaitTask(setup->continueSignup());
    ASSERT_EQ(Router::instance().paths().last(), "/verification");

    auto *verification = current<VerificationController>();
    ASSERT_NE(verification, nullptr);
    // The blank is gone and the country prefix is in front: "90000 12345" has become
    // "+919000012345".
    EXPECT_EQ(verification->phone(), kNewPhone);
    verification->setCode(QString::fromStdString(code("signup")));
    awaitTask(verification->verifyCode());
    ASSERT_EQ(Router::instance().paths().last(), "/storedetails");
}

void SignupE2ETest::fillStoreDetails(StoredetailsController *details, const QString &pin)
{
    details->setProperty("storeName", "Fresh Mart");
    details->setProperty("address", "12 Market Road");
    details->setProperty("pin", pin);
    details->setProperty("confirmPin", pin);
    // The country goes before the state, because setting a country empties the chosen state.
    details->setCountry("India", "IN");
    details->selectState("Kerala");
    details->selectStoreType("Bakery");
}

std::string SignupE2ETest::signUpNewStore()
{
    reachStoreDetails();
    auto *details = current<StoredetailsController>();
    // ASSERT macros need a void function, so failures here come back as an empty id for the caller
    // to check.
    if (!details)
        return {};
    fillStoreDetails(details, kNewPin);
    awaitTask(details->submit());
    if (Router::instance().paths().last() != "/setupsuccess")
        return {};
    return storedValues().value("storeId").toStdString();
}

} // namespace orvek::test
