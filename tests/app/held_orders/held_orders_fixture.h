/*
 * Gives each held-orders test a signed-in client and a place to look for what went wrong. Set-up
 * creates a store with one member in a real backend, opens a client session from that member's
 * refresh token and saves the store, user and member ids in secure storage. Exceptions sent to the
 * app's reporting service land in a vector of the fixture, so a test can check them after driving
 * the services.
 */
#pragma once

#include "helpers/exceptions/app_exceptions_service.h"
#include "helpers/storages/secure_storage.h"
#include "modules/held_orders/services/held_orders_services.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"
#include "support/test_backend.h"

#include <QTest>

namespace orvek::testing {

// A signed-in member of one store against a real local backend, with the store
// and user ids in a temporary secure store.
class HeldOrdersFixture : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        member = backend.createStoreWithMember("Corner Shop");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        awaitTask(SecureStorage::saveStoreId(QString::fromStdString(member.storeId)));
        awaitTask(SecureStorage::saveUserId(QString::fromStdString(member.userId)));
        awaitTask(SecureStorage::saveMemberId(QString::fromStdString(member.memberId)));
        // The lambda holds this, so it must not outlive the fixture; TearDown puts an empty
        // collector in its place.
        AppExceptionsService::setCollector([this](Json record) -> QCoro::Task<> {
            reports.push_back(record);
            co_return;
        });
    }

    void TearDown() override
    {
        AppExceptionsService::setCollector({});
        SecureStoreFixture::TearDown();
    }

    // Reads the table by SQL rather than through the services, oldest row first.
    std::vector<nlohmann::ordered_json> heldRows()
    {
        return backend.sql("SELECT id, data, mode FROM held_bills ORDER BY created_at");
    }

    orvek::test::TestBackend backend;
    orvek::test::TestBackend::Member member;
    BackendClient *client = nullptr;
    HeldOrdersServices services;
    std::vector<Json> reports;
};

} // namespace orvek::testing
