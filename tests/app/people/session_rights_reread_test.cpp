// Reading a member's rights again takes several reads; the session may end (its
// member signs out, another signs in) while one is out. No read is made for a
// session that has ended: its client may be gone with it.
#include "core/session/session.h"
#include "people/services/session_rights.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include "backend/http/http_server.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

TEST(SessionRightsReread, ASessionThatEndsWhileItsRoleIsReadMakesNoFurtherRead)
{
    TestBackend backend;
    const auto member = backend.createStoreWithMember("Corner Shop");
    BackendClient client(backend.url().toString(), backend.anonKey());
    awaitTask(client.auth().setSession(QString::fromStdString(member.refreshToken)));
    Session &session = Session::open(client, SessionDetails{QString::fromStdString(member.storeId),
                                                            QString::fromStdString(member.userId),
                                                            QString::fromStdString(member.memberId),
                                                            {},
                                                            false,
                                                            {}});
    backend.backend().holdRequests([](const backend::HttpRequest &request) { return request.path.contains("store_members"); });
    const qint64 answersBefore = backend.backend().answerTotals().answers;
    auto reading = rereadSessionRights(&session);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.backend().heldRequests() == 1; }, 10000));
    Session::close(client); // signed out while the member's role is being read
    backend.backend().holdRequests({});
    EXPECT_FALSE(awaitTask(std::move(reading)));
    EXPECT_EQ(backend.backend().answerTotals().answers - answersBefore, 1) << "a read made for an ended session";
}

} // namespace
} // namespace orvek::test
