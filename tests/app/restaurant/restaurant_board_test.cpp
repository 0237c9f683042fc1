// The live table board against the real backend: opening a table, the lock
// another member holds, what coming back from the sales screen does, pick
// mode, manual statuses, and overlapping loads of the shared store.
#include "restaurant_fixture.h"

#include "restaurant/services/floor_services.h"
#include "restaurant/services/restaurant_services.h"
#include "restaurant/services/tables_services.h"

using namespace orvek;
using namespace orvek::test;

namespace {

class RestaurantBoard : public RestaurantFixture
{};

TEST_F(RestaurantBoard, OpeningAFreeTableLocksItAndOpensTheSalesScreen)
{
    const std::string table = seedTable("T1");
    makeBoard();
    // One tap runs the whole opening: the board claims the table, then opens the route. The
    // arguments already say "locked", so the record handed to the sales screen is the one after
    // the claim, not the "free" one first loaded.
    tap(table);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, "/billing");
    const QVariantMap arguments = opened[0].second.toMap();
    EXPECT_EQ(arguments.value("mode").toString(), "restaurant");
    EXPECT_EQ(arguments.value("floorName").toString(), "Ground");
    EXPECT_EQ(arguments.value("table").toMap().value("code").toString(), "T1");
    EXPECT_EQ(arguments.value("table").toMap().value("status").toString(), "locked");
    // No result (the screen was left some other way): the member keeps the table.
    EXPECT_EQ(tableRow(table)["status"], "locked");
    EXPECT_EQ(tableRow(table)["locked_by_member_id"], member.memberId);
    EXPECT_EQ(board->selectedTableIdText().toStdString(), table);
}

TEST_F(RestaurantBoard, WhatComingBackFromTheSalesScreenDoes)
{
    struct Case
    {
        const char *name;
        // The same `true` comes back for a kept order and for a removed one, so the answer alone
        // does not settle the table's status. Kept: "locked" becomes "occupied". Removed: the row
        // is already free and must stay free.
        QVariant result;
        bool salesScreenFreesTheTable;
        const char *statusAfter;
        bool heldAfter;
        bool anotherTakesItOver = false; // another terminal unlocks and enters it before the board hears back
    };
    const std::vector<Case> cases = {
        {"order kept", true, false, "occupied", true},
        {"paid (the sales screen freed it)", QStringLiteral("paid"), true, "free", false},
        {"order removed (freed, then true)", true, true, "free", false},
        {"left without lines (the sales screen freed it)", QStringLiteral("freed"), true, "free", false},
        // The other terminal holds the table now; the board only reads it again.
        {"its order taken over on another terminal", QStringLiteral("lost"), false, "locked", true},
        {"no result", QVariant(), false, "locked", true},
        // Kept here, but another terminal has the table now: the board's mark is no
        // later write over that terminal's lock.
        {"order kept, the table taken over meanwhile", true, false, "locked", true, true},
    };
    // Numbers the codes C1 to C7, so each case has a table of its own and no lock is left over
    // from the one before.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = seedTable("C" + std::to_string(++n));
        // The hook has to be set before the tap: it runs while the sales screen is open, after the
        // board's claim and before the answer comes back.
        beforeReturning = [&, table] {
            if (c.salesScreenFreesTheTable)
                backend.sql("UPDATE restaurant_tables SET status = 'free', locked_by_member_id = NULL WHERE id = ?",
                            {table});
            // The holder and the terminal change while the status stays "locked". The board then
            // gets `true` and would turn the row to "occupied" if its write were not tied to its
            // own lock, so "locked" with the other member's id is the expected end.
            if (c.anotherTakesItOver)
                backend.sql("UPDATE restaurant_tables SET locked_by_member_id = ?, locked_by_device = 'their-till' "
                            "WHERE id = ?",
                            {other.memberId, table});
        };
        makeBoard({}, c.result);
        tap(table);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tableRow(table)["status"] == c.statusAfter; }, 20000))
            << tableRow(table).dump();
        EXPECT_EQ(tableRow(table)["locked_by_member_id"].is_null(), !c.heldAfter);
        if (c.anotherTakesItOver)
            EXPECT_EQ(tableRow(table)["locked_by_member_id"], other.memberId);
    }
}

TEST_F(RestaurantBoard, ATableAnotherMemberHoldsNeedsTheUnlockRight)
{
    const std::string table = seedTable("T1");
    otherOpens(table);
    makeBoard();

    // Without "pos.unlock_table": the sound, the holder's name, nothing written.
    tap(table);
    EXPECT_TRUE(toasted("Table opened by Staff.")) << Messenger::instance().history().join('|').toStdString();
    EXPECT_EQ(sound->played, QStringList{"sounds/notfound.mp3"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(tableRow(table)["locked_by_member_id"], other.memberId);

    // With it: asked first; the table's held orders and the lock change hands.
    backend.sql("INSERT INTO held_bills (id, store_id, user_id, data, status, mode) VALUES ("
                "'00000000-0000-4000-8000-0000000000a1', ?, ?, ?, 'active', 'restaurant')",
                {member.storeId, other.userId, Json{{"table_id", table}}.dump()});
    // The board is not rebuilt: the same one must pick up the right at the next tap. The held bill
    // inserted above belongs to the other member's user, so the last check can show it moving
    // together with the lock.
    granted = {"pos.unlock_table"};
    QStringList asked;
    // Title and message go into one list, so a size of 2 means that exactly one dialog was shown.
    Messenger::instance().setDialogAnswerer([&](const QString &title, const QString &message) {
        asked << title << message;
        return true;
    });
    tap(table);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], "Table Opened");
    EXPECT_TRUE(asked[1].contains("\"Staff\"")) << asked[1].toStdString();
    EXPECT_TRUE(asked[1].contains("Do you want to unlock it and enter?"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(tableRow(table)["locked_by_member_id"], member.memberId);
    EXPECT_EQ(backend.sql("SELECT user_id FROM held_bills").front()["user_id"], member.userId);
}

TEST_F(RestaurantBoard, DecliningTheUnlockChangesNothing)
{
    const std::string table = seedTable("T1");
    otherOpens(table);
    granted = {"pos.unlock_table"};
    // The right is granted here, so it is the answer "no" alone that keeps the table with its
    // holder.
    Messenger::instance().setDialogAnswerer([](const QString &, const QString &) { return false; });
    makeBoard();
    tap(table);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(tableRow(table)["locked_by_member_id"], other.memberId);
}

TEST_F(RestaurantBoard, PickModeReturnsTheTargetAndWritesNothing)
{
    // The source is a table the member has locked already. Its id reaches the board through the
    // arguments, which is how a tap on it can be refused.
    const std::string source = seedTable("S1", "locked", member.memberId);
    const std::string target = seedTable("T2");
    makeBoard(QVariantMap{{"isTransferMode", true}, {"sourceTableId", QString::fromStdString(source)}});

    tap(source);
    EXPECT_TRUE(toasted("Cannot transfer to the same table."));
    EXPECT_EQ(sound->played.size(), 1);
    EXPECT_TRUE(closedWith.isEmpty());

    tap(target);
    // Picking ends by closing the board with the table as its result. closedWith was still empty
    // after the refused source, so its one entry is the target, read back through
    // TablesModel::fromVariant().
    ASSERT_EQ(closedWith.size(), 1);
    EXPECT_EQ(TablesModel::fromVariant(closedWith[0]).codeText(), "T2");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(tableRow(target)["status"], "free");
    EXPECT_TRUE(tableRow(target)["locked_by_member_id"].is_null());
}

TEST_F(RestaurantBoard, BadArgumentsAndVanishedTables)
{
    const std::string table = seedTable("T1");
    // Arguments that are no map leave a board on which a tap does nothing: no route, no lock.
    // Having no arguments, as in the second half, gives the ordinary board.
    makeBoard(QVariant(QStringLiteral("not a map")));
    tap(table);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(tableRow(table)["status"], "free");

    makeBoard();
    // Deleted after the board has loaded, so the store still lists the table and the tap has to
    // learn from the backend that it is gone.
    backend.sql("DELETE FROM restaurant_tables WHERE id = ?", {table});
    tap(table);
    EXPECT_TRUE(toasted("Table not found."));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RestaurantBoard, ASecondTapWhileOpeningIsIgnored)
{
    const std::string table = seedTable("T1");
    makeBoard();
    // selectTable() is called directly, as it returns while the opening is still under way. The
    // flag is already up by then, which is what lets the second call be recognised and dropped.
    board->selectTable(QString::fromStdString(table), "Ground");
    EXPECT_TRUE(board->isOpeningTable());
    board->selectTable(QString::fromStdString(table), "Ground");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty() && !board->isOpeningTable(); }, 20000));
    // Gives queued events one more turn, so a second opening that slipped through would be
    // counted.
    QTest::qWait(0);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(RestaurantBoard, ManualStatusChanges)
{
    // A cashier without "pos.unlock_table" (the store's owner may take over any table).
    const TestBackend::Member cashier = backend.addMember(member);
    backend.sql("UPDATE store_members SET display_name = 'Cashier' WHERE id = ?", {cashier.memberId});
    const std::string reserved = seedTable("R1", "reserved", other.memberId);
    const std::string free = seedTable("F1");
    const std::string locked = seedTable("L1", "locked", cashier.memberId);
    actAs(cashier);
    makeBoard();

    // Reserved by another member: refused by the backend, named, record restored.
    EXPECT_FALSE(awaitTask(board->setTableStatus(*store->tables()->find(QString::fromStdString(reserved)),
                                                 TableStatus::free)));
    EXPECT_TRUE(toasted("Table opened by Staff."));
    EXPECT_EQ(store->tables()->find(QString::fromStdString(reserved))->statusText(), "reserved");
    EXPECT_EQ(tableRow(reserved)["status"], "reserved");

    // A locked table takes no manual status; a free one becomes reserved, held by the member.
    EXPECT_TRUE(board->statusTargetsFor(QString::fromStdString(locked)).isEmpty());
    // A free table is offered neither its own status nor "locked" or "occupied", which come from
    // opening a table and keeping an order.
    EXPECT_EQ(board->statusTargetsFor(QString::fromStdString(free)), (QStringList{"reserved", "cleaning"}));
    awaitTask(board->applyChosenStatus(QString::fromStdString(free), "reserved"));
    EXPECT_EQ(tableRow(free)["status"], "reserved");
    EXPECT_EQ(tableRow(free)["locked_by_member_id"], cashier.memberId);
    // Back to free: the lock goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->tables()->find(QString::fromStdString(free))->statusText() == "reserved"; }, 20000));
    awaitTask(board->applyChosenStatus(QString::fromStdString(free), "free"));
    EXPECT_EQ(tableRow(free)["status"], "free");
    EXPECT_TRUE(tableRow(free)["locked_by_member_id"].is_null());
}

TEST_F(RestaurantBoard, AClaimLosesToTheTerminalThatGotThereFirst)
{
    const std::string table = seedTable("T1");
    otherOpens(table);
    RestaurantServices services(*client);
    // Calls the service without a board, so no dialog or right comes in. Losing is an ordinary
    // outcome that carries the holder's id, not an exception, and the row stays as it was.
    const TableWriteOutcome claim = awaitTask(services.claimTable(QString::fromStdString(table),
                                                                  QString::fromStdString(member.memberId)));
    EXPECT_EQ(claim.kind, TableWriteOutcome::heldByAnother);
    EXPECT_EQ(claim.holderId.toStdString(), other.memberId);
    EXPECT_EQ(tableRow(table)["locked_by_member_id"], other.memberId);
}

TEST_F(RestaurantBoard, OverlappingLoadsEndWithTheLatest)
{
    const std::string upstairs = seedFloor("Upstairs", "2024-02-01T00:00:00.000+00:00");
    seedTable("G1");
    seedTable("U1", "free", nullptr, upstairs);
    RestaurantDataController data(*client);
    // Both answers are held back; the second request's comes first, the first's last.
    backend.setResponseDelay(std::chrono::milliseconds(800), "/rest/v1/restaurant_tables");
    // Both requests are under way before either is awaited, because QCoro tasks start running when
    // called. The first asks for Ground (G1), the second for Upstairs (U1).
    auto first = data.fetchTables(QString::fromStdString(floorId));
    auto second = data.fetchTables(QString::fromStdString(upstairs));
    awaitTask(std::move(second));
    awaitTask(std::move(first));
    backend.setResponseDelay(std::chrono::milliseconds(0));
    // Applying the late answer for Ground would leave G1 here. U1 shows that it was dropped, and
    // the loading flag must be down even so.
    ASSERT_EQ(data.tables()->tables().size(), 1);
    EXPECT_EQ(data.tables()->tables().first().codeText(), "U1");
    EXPECT_FALSE(data.isTableLoading());

    // Ends the narrowing to one floor: with two floors of one table each, the count goes from 1 to
    // 2.
    awaitTask(data.refreshAll());
    EXPECT_EQ(data.floors()->floors().size(), 2);
    EXPECT_EQ(data.floors()->floors().first().nameText(), "Ground");
    EXPECT_EQ(data.tables()->tables().size(), 2);
}

TEST_F(RestaurantBoard, AnExpiredSessionIsRenewedAndTheReadRepeated)
{
    const std::string table = seedTable("G1");
    const QString tableId = QString::fromStdString(table);
    const struct
    {
        const char *read;
        std::function<bool()> found;
    } reads[] = {
        {"getFloors",
         [this] {
             const auto floors = awaitTask(FloorServices(*client).getFloors());
             return floors && floors->size() == 1;
         }},
        {"getTables",
         [this] {
             const auto tables = awaitTask(TablesServices(*client).getTables());
             return tables && tables->size() == 1;
         }},
        {"fetchTable", [this, tableId] { return awaitTask(RestaurantServices(*client).fetchTable(tableId)).has_value(); }},
    };
    for (const auto &read : reads) {
        SCOPED_TRACE(read.read);
        // Expired anew for each read, because the read before left a renewed session that would
        // hide a missing renewal.
        expireSession(true);
        EXPECT_TRUE(read.found());
    }
    EXPECT_TRUE(reports.empty());

    // A renewal that fails is the read's failure, reported under its name.
    expireSession(false);
    EXPECT_FALSE(reads[0].found());
    // The report may come after the read has returned, so it is waited for. The comparison with a
    // one-element list then also rules out a second report under another name.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !reports.empty(); }));
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"getFloors"});
}

} // namespace

namespace {

// A lock is the member's on one terminal: the same member's table open on
// another terminal is held off like another member's, and taken over only
// with the unlock right; on this terminal it opens at once.
TEST_F(RestaurantBoard, TheSameMemberOnAnotherTerminalIsHeldOff)
{
    const QString here = awaitTask(SecureStorage::getTerminalId());
    struct Case
    {
        const char *what;
        std::string lockedOn;
        QStringList grants;
        bool opens;
        std::string deviceAfter;
    };
    // The holder is the same member in the three cases; what varies is the terminal and the unlock
    // right. A match on the member's id alone would wrongly open the first case.
    const std::vector<Case> cases = {
        {"another terminal, without the unlock right", "terminal-elsewhere", {}, false, "terminal-elsewhere"},
        {"another terminal, with the unlock right", "terminal-elsewhere", {"pos.unlock_table"}, true,
         here.toStdString()},
        {"this terminal", here.toStdString(), {}, true, here.toStdString()},
    };
    // Any question is answered yes, so in the first case it is the missing right, not the answer,
    // that keeps the table shut.
    Messenger::instance().setDialogAnswerer([](const QString &, const QString &) { return true; });
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string table = seedTable("D" + std::to_string(++n), "locked", member.memberId);
        backend.sql("UPDATE restaurant_tables SET locked_by_device = ? WHERE id = ?", {c.lockedOn, table});
        granted = c.grants;
        // Routes and messages pile up across the rounds; without these resets those of an earlier
        // case would be read as this one's.
        opened.clear();
        Messenger::instance().clearHistory();
        makeBoard();
        const auto shown = store->tables()->find(QString::fromStdString(table));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->heldElsewhere(QString::fromStdString(member.memberId), here), c.lockedOn != here.toStdString());
        tap(table);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
        if (!c.opens)
            EXPECT_TRUE(Messenger::instance().history().join('|').contains("on another terminal"))
                << Messenger::instance().history().join('|').toStdString();
        // Opening with the right moves the lock: in the second case from "terminal-elsewhere" to
        // this terminal's id. The refused case leaves it alone.
        EXPECT_EQ(backend.sql("SELECT locked_by_device FROM restaurant_tables WHERE id = ?", {table}).front()["locked_by_device"],
                  c.deviceAfter);
    }
}

// The board follows what other terminals change: its refresh brings another
// member's lock in without a tap.
TEST_F(RestaurantBoard, TheRefreshFollowsOtherTerminals)
{
    const std::string table = seedTable("F1");
    makeBoard();
    ASSERT_TRUE(store->tables()->find(QString::fromStdString(table))->lockOwner().isEmpty());
    otherOpens(table);
    // Returns before the new rows are in, hence the wait. The record is looked up afresh on each
    // poll, so the check sees the refreshed one.
    board->followOtherTerminals();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->tables()->find(QString::fromStdString(table))->lockOwner().toStdString() == other.memberId; },
        20000));
    EXPECT_TRUE(store->tables()->find(QString::fromStdString(table))->heldElsewhere(
        QString::fromStdString(member.memberId), awaitTask(SecureStorage::getTerminalId())));
}

} // namespace

namespace {

// The same member signed in on a second terminal (a session of its own) opens
// a table as its board does; this board shows it held there after a refresh.
TEST_F(RestaurantBoard, TheSameMembersTableOpenOnAnotherTerminalShowsAfterARefresh)
{
    const std::string table = seedTable("S1");
    // No unlock right, so the tap at the end must be refused outright instead of leading to a
    // question.
    granted = {};
    makeBoard();
    const QString here = awaitTask(SecureStorage::getTerminalId());
    ASSERT_FALSE(store->tables()->find(QString::fromStdString(table))->heldElsewhere(
        QString::fromStdString(member.memberId), here));

    const auto session = backend.issueSession({member.userId, member.phone, member.memberId, member.storeId, ""});
    // A client of its own, so that its token does not replace the one this board uses.
    auto second = backend.anonymousClient();
    second->setToken(QString::fromStdString(session.accessToken));
    // The check and the lock are one conditional write: the filter matches the row only while it
    // has no holder or is held by "terminal-two", so no other terminal can slip in between. The
    // Prefer header asks for the changed rows back. `opened` is this response here and hides the
    // fixture's list of routes.
    const auto opened = second->patch(
        QString::fromStdString("/rest/v1/restaurant_tables?id=eq." + table
                               + "&or=(locked_by_member_id.is.null,locked_by_device.eq.terminal-two)"),
        {{"status", "locked"}, {"locked_by_member_id", member.memberId}, {"locked_by_device", "terminal-two"}},
        {{"Prefer", "return=representation"}});
    ASSERT_EQ(opened.status, 200) << opened.body.toStdString();
    // A filter that matches nothing still answers 200, with an empty array, so the status alone
    // does not show that the lock was taken.
    ASSERT_EQ(opened.json().size(), 1u) << "the other terminal got the table";

    board->followOtherTerminals();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return store->tables()->find(QString::fromStdString(table))->heldElsewhere(
                QString::fromStdString(member.memberId), here);
        },
        20000));
    // Tapped here: held off, the table stays the other terminal's.
    tap(table);
    EXPECT_TRUE(Messenger::instance().history().join('|').contains("on another terminal"))
        << Messenger::instance().history().join('|').toStdString();
    EXPECT_EQ(backend.sql("SELECT locked_by_device FROM restaurant_tables WHERE id = ?", {table}).front()["locked_by_device"],
              "terminal-two");
}

} // namespace
