#pragma once

#include "support/test_backend.h"
#include "ui/signin/shell_fixture.h"

#include <QTemporaryDir>
#include <memory>

namespace orvek {
class HomeController;
}

namespace orvek::test {

// The application's shell over a real local backend, signed in as the member of a
// fresh store, with its own secure store file and the billing-mode controller
// registered as at start-up.
class HomeBackendFixture : public ShellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The warnings of QML files (services' own log lines left out).
    QStringList screenWarnings() const;

    // Home, opened from another screen as the sign-in arrives: replacing "/home" by
    // itself would hand the new view the controller that the old route is about to release.
    HomeController *openHome();

    // Seeds a bill of the shop directly in the backend's database.
    void seedBill(const std::string &sequenceId, const std::string &type, double total);

    std::unique_ptr<orvek::test::TestBackend> backend;
    orvek::test::TestBackend::Member shop;
    QTemporaryDir storeFolder;
    int billCounter = 0;
};

} // namespace orvek::test
