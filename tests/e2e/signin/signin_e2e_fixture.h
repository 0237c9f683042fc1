#pragma once

#include "support/secure_store_fixture.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"

#include <QMap>
#include <functional>
#include <memory>

namespace orvek::test {

// The client's sign-in parts against a real local backend and a real secure store
// in a temporary folder: a store "Corner Shop" whose member signs in with kPhone
// and kPin. The route table is the application's; no window is shown.
class SigninE2ETest : public SecureStoreFixture
{
public:
    static constexpr auto kPhone = "+919876543210";
    static constexpr auto kPin = "482916";

    void SetUp() override;
    void TearDown() override;

    // Runs the event loop until the condition holds (or gives up after a while).
    bool waitUntil(const std::function<bool()> &condition);
    QMap<QString, QString> storedValues();
    std::string codeFromOutbox(const std::string &phone) const { return test::codeFromOutbox(*backend, phone); }
    std::string grantRole(const test::TestBackend::Member &target, const std::vector<std::string> &granted,
                          const std::vector<std::string> &refused = {})
    {
        return test::grantRole(*backend, target, granted, refused);
    }
    // Types the PIN on the sign-in controller of "/login" and waits for the sign-in to end.
    void typePin(const QString &pin);

    std::unique_ptr<test::TestBackend> backend;
    test::TestBackend::Member member;
};

} // namespace orvek::test
