#pragma once

#include "core/registry.h"
#include "e2e/signin/signin_e2e_fixture.h"

#include <string>

namespace orvek {
class StoredetailsController;
}

namespace orvek::test {

// Sign-up through the application's own screens against the local backend, beside
// the sign-in fixture's "Corner Shop": a new owner with kNewPhone and kNewPin.
class SignupE2ETest : public SigninE2ETest
{
protected:
    static constexpr auto kNewPhone = "+919000012345";
    static constexpr auto kNewPin = "135790";

    template <typename T>
    T *current()
    {
        return ControllerRegistry::instance().find<T>();
    }

    // The newest code the outbox holds for kNewPhone and the purpose.
    std::string code(const std::string &purpose) const;
    // Account setup and code verification, up to the store details screen.
    void reachStoreDetails();
    void fillStoreDetails(StoredetailsController *details, const QString &pin);
    // The whole sign-up of "Fresh Mart"; the new store's id ("" when it failed).
    std::string signUpNewStore();
};

} // namespace orvek::test
