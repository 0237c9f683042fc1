/*
 * Sets up what a home screen test runs against: a secure store in a temporary folder, a test
 * backend holding one store and its member, an open session, and the shell on top. SetUp builds
 * these in that order and TearDown takes them down in reverse. In between, tests move home through
 * the global router and write bills straight into the backend's database.
 */
#include "ui/home/home_backend_fixture.h"

#include "store/controllers/billing_mode_controller.h"
#include "core/registry.h"
#include "core/router.h"
#include "home/screens/home/controllers/home_controller.h"
#include "core/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/await_task.h"
#include "support/member_session.h"

namespace orvek::test {

void HomeBackendFixture::SetUp()
{
    ASSERT_TRUE(storeFolder.isValid());
    installSecureStore(
        std::make_shared<EncryptedFileStore>(storeFolder.path(), EncryptedFileStore::KeyLocation::FileOnly));
    backend = std::make_unique<orvek::test::TestBackend>();
    shop = backend->createStoreWithMember("Corner Shop");
    auto &client = BackendClient::initialize(backend->url().toString(), backend->anonKey());
    awaitTask(client.auth().setSession(QString::fromStdString(shop.refreshToken)));
    awaitTask(SecureStorage::saveStoreId(QString::fromStdString(shop.storeId)));
    openMemberSession(client, shop, true);
    ControllerRegistry::instance().put(new BillingModeController, true);
    ShellFixture::SetUp();
}

void HomeBackendFixture::TearDown()
{
    ShellFixture::TearDown();
    // The session closes on the client while the backend behind it still exists, so the reset has
    // to stay below this line.
    Session::close(BackendClient::instance());
    backend.reset();
    installSecureStore(nullptr);
}

HomeController *HomeBackendFixture::openHome()
{
    Router::instance().offAll("/welcome");
    // Settling between the two routes lets the old one go before home opens again.
    settle();
    Router::instance().offAll("/home");
    settle();
    return ControllerRegistry::instance().find<HomeController>();
}

void HomeBackendFixture::seedBill(const std::string &sequenceId, const std::string &type, double total)
{
    // The counter is raised before use, so a test's first bill is "bill-1" and the next "bill-2".
    backend->sql("INSERT INTO bills (id, store_id, sequence_id, transaction_type, grand_total) VALUES (?, ?, ?, ?, ?)",
                 {"bill-" + std::to_string(++billCounter), shop.storeId, sequenceId, type, total});
}

} // namespace orvek::test

namespace orvek::test {

QStringList HomeBackendFixture::screenWarnings() const
{
    QStringList screen;
    for (const QString &warning : qmlWarnings()) {
        if (warning.contains(QLatin1String(".qml")))
            screen.append(warning);
    }
    return screen;
}

} // namespace orvek::test
