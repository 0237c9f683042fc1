/*
 * Seeds floors and tables straight into a test backend's database and drives a board controller
 * over them, recording the routes it opens and closes. SetUp signs the member in, then adds one
 * floor and a second member; a test seeds tables, calls makeBoard and taps. The board works
 * through the data controller held beside it by raw pointer, so the board is dropped first
 * wherever the two are replaced or torn down. The board's callbacks capture the fixture, so a
 * permission or hook set after makeBoard still takes effect.
 */
#pragma once

#include "app/sales/billing/billing_fixture.h"
#include "restaurant/controllers/restaurant_data_controller.h"
#include "core/messenger.h"
#include "restaurant/screens/restaurant/controllers/restaurant_controller.h"
#include "restaurant/models/table_list_model.h"
#include "support/signed_in_member.h"
#include "support/test_http.h"

#include <QTest>

namespace orvek::test {

// The board of the signed-in member (the store's owner) over a real backend,
// with one floor; the route it would open and close is recorded, not shown.
class RestaurantFixture : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        // The messenger is one instance for the whole process, so an answerer left by an earlier
        // test would answer this one's dialogs.
        Messenger::instance().setDialogAnswerer({});
        floorId = seedFloor("Ground", "2024-01-01T00:00:00.000+00:00");
        other = backend.addMember(member); // display name "Staff"
    }
    void TearDown() override
    {
        board.reset();
        store.reset();
        Messenger::instance().setDialogAnswerer({});
        SignedInMemberFixture::TearDown();
    }

    std::string seedFloor(const std::string &name, const std::string &createdAt)
    {
        return backend
            .sql("INSERT INTO restaurant_floors (id, store_id, name, is_active, created_at) VALUES (lower(hex("
                 "randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), ?, ?, 1, ?) RETURNING id",
                 {member.storeId, name, createdAt})
            .front()["id"]
            .get<std::string>();
    }

    // The code doubles as the label, an empty floor means the fixture's own, and a null holder is
    // stored as SQL NULL. Status and holder are written as given, so a test that wants a locked
    // table passes both.
    std::string seedTable(const std::string &code, const std::string &status = "free",
                          const nlohmann::ordered_json &holder = nullptr, std::string floor = {})
    {
        return backend
            .sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, status, "
                 "locked_by_member_id, x, y) VALUES (lower(hex(randomblob(4))) || '-0000-4000-8000-' || "
                 "lower(hex(randomblob(6))), ?, ?, ?, ?, 4, ?, ?, 100, 100) RETURNING id",
                 {member.storeId, floor.empty() ? floorId : floor, code, code, status, holder})
            .front()["id"]
            .get<std::string>();
    }

    // A missing table gives a null value instead of calling front() on an empty result.
    nlohmann::ordered_json tableRow(const std::string &id)
    {
        const auto rows = backend.sql("SELECT status, locked_by_member_id FROM restaurant_tables WHERE id = ?", {id});
        return rows.empty() ? nlohmann::ordered_json() : rows.front();
    }

    // Member `other` opens the table from their own terminal.
    void otherOpens(const std::string &tableId)
    {
        auto http = backend.clientFor(other);
        const auto answer = http->patch(QString::fromStdString("/rest/v1/restaurant_tables?id=eq." + tableId),
                                        {{"status", "locked"}, {"locked_by_member_id", other.memberId}});
        // A failed ASSERT leaves this helper only; the calling test runs on unless it checks for
        // fatal failures itself.
        ASSERT_EQ(answer.status, 204) << answer.body.toStdString();
    }

    // From here on the board works as that member: the client's tokens and session,
    // and the member id sign-in leaves in the secure store.
    void actAs(const TestBackend::Member &who)
    {
        awaitTask(client->auth().setSession(QString::fromStdString(who.refreshToken)));
        awaitTask(SecureStorage::saveUserId(QString::fromStdString(who.userId)));
        awaitTask(SecureStorage::saveMemberId(QString::fromStdString(who.memberId)));
        openMemberSession(*client, who, who.memberId == member.memberId);
    }

    void makeBoard(QVariant arguments = {}, QVariant salesResult = {})
    {
        // Goes before the store is replaced, since the old board still points to the old store.
        board.reset();
        store = std::make_unique<RestaurantDataController>(*client);
        RestaurantController::Options options;
        options.client = client;
        options.store = store.get();
        auto speaker = std::make_unique<ScriptedSoundPlayer>();
        // Taken before the move hands the player over; use it only while this board is alive.
        sound = speaker.get();
        options.player = std::move(speaker);
        options.allows = [this](const QString &code) { return granted.contains(code); };
        options.routeArguments = [arguments] { return arguments; };
        options.openRoute = [this, salesResult](QString path, QVariant args) -> QCoro::Task<QVariant> {
            // Recorded before the hook runs, so beforeReturning can already see the route in the
            // list and change the backend before the board gets its answer.
            opened.append({path, args});
            if (beforeReturning)
                beforeReturning();
            // A copy: co_return of a captured value moves it out, and a board may be tapped twice.
            QVariant answer = salesResult;
            co_return answer;
        };
        options.closeRoute = [this](QVariant result) { closedWith.append(result); };
        board = std::make_unique<RestaurantController>(std::move(options));
        awaitTask(board->loadFloors());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !board->isTableLoading(); }, 20000));
    }

    // The floor name is "Ground" whatever floor the table was seeded on.
    void tap(const std::string &tableId)
    {
        awaitTask(board->openTable(QString::fromStdString(tableId), QStringLiteral("Ground")));
    }

    bool toasted(const QString &text) const { return Messenger::instance().history().contains(text); }

    std::string floorId;
    TestBackend::Member other;
    std::unique_ptr<RestaurantDataController> store;
    std::unique_ptr<RestaurantController> board;
    ScriptedSoundPlayer *sound = nullptr;
    QStringList granted;
    QList<QPair<QString, QVariant>> opened;
    QVariantList closedWith;
    std::function<void()> beforeReturning;
};

} // namespace orvek::test
