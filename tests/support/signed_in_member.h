#pragma once

// Header-only: it reaches into the application library, which this folder's
// static library does not link; each suite that includes it does.
#include "core/messenger.h"
#include "core/exceptions/app_exceptions_service.h"
#include "core/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/member_session.h"
#include "support/secure_store_fixture.h"
#include "support/test_backend.h"

#include <string>
#include <vector>

namespace orvek::test {

// A member of a fresh store, signed in against a real local backend: the
// application's client holds the member's tokens and session, the secure store
// holds the store, user and member ids as sign-in leaves them, and every error record the services report is kept in `reports`.
class SignedInMemberFixture : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        Messenger::instance().clearHistory();
        member = backend.createStoreWithMember("Corner Shop");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        awaitTask(SecureStorage::saveStoreId(QString::fromStdString(member.storeId)));
        awaitTask(SecureStorage::saveUserId(QString::fromStdString(member.userId)));
        awaitTask(SecureStorage::saveMemberId(QString::fromStdString(member.memberId)));
        openMemberSession(*client, member, true);
        AppExceptionsService::setCollector([this](Json record) -> QCoro::Task<> {
            reports.push_back(record);
            co_return;
        });
    }

    void TearDown() override
    {
        AppExceptionsService::setCollector({});
        Session::close(*client);
        SecureStoreFixture::TearDown();
    }

    // Rows of the member's store, written through the client as the member; the stored rows come back.
    Json insert(const char *table, Json rows)
    {
        for (auto &row : rows)
            row["store_id"] = member.storeId;
        return awaitTask(client->from(table).insert(rows).select().execute());
    }

    // The session's access token has expired; its refresh token works or not.
    void expireSession(bool refreshWorks)
    {
        BackendSession expired = *client->auth().currentSession();
        // The client renews with the session's own refresh token, so a spent one goes in both places.
        if (!refreshWorks)
            expired.refreshToken = QStringLiteral("spent");
        awaitTask(SecureStorage::saveRefreshToken(expired.refreshToken));
        expired.accessToken = QString::fromStdString(backend.expiredTokenFor(member));
        expired.expiresAt = 0; // the client cannot see it coming
        client->auth().adoptSession(expired);
    }

    // The "context" of every reported error, oldest first.
    std::vector<std::string> reportedContexts() const
    {
        std::vector<std::string> contexts;
        for (const auto &record : reports)
            contexts.push_back(record["context"]);
        return contexts;
    }

    test::TestBackend backend;
    test::TestBackend::Member member;
    BackendClient *client = nullptr;
    std::vector<Json> reports;
};

} // namespace orvek::test
