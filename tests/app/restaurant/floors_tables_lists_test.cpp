// The floors and tables lists: what the member's rights show, the floor the
// tables list starts on, how rows are named, refused deletes and the way back.
#include "floors_tables_fixture.h"

#include "core/translations/app_translations.h"
#include "platform/backend_client/backend_exceptions.h"
#include "restaurant/screens/floors/controllers/floors_controller.h"
#include "restaurant/screens/tables/controllers/tables_controller.h"
#include "restaurant/services/restaurant_delete.h"
#include "support/member_session.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

// Holds the two controllers over the fixture's one store and client, so both work on the same
// data. Tests of rights alone skip openLists() and build a local FloorsController, whose rights()
// can be read without loading a row.
class FloorsTablesLists : public FloorsTablesFixture
{
protected:
    void TearDown() override
    {
        // The tables controller was given a raw pointer to the floors one, so it goes first. Both
        // go before the base teardown because their options hold the store's pointer and lambdas
        // that capture this fixture.
        tables.reset();
        floors.reset();
        FloorsTablesFixture::TearDown();
    }
    void openLists()
    {
        floors = std::make_unique<FloorsController>(screenOptions());
        tables = std::make_unique<TablesController>(screenOptions(), floors.get());
        // Rows must be seeded before this call. It brings the floors as well as the tables: later
        // checks read store->floors() with no further fetch.
        awaitTask(tables->fetchData());
    }

    std::unique_ptr<FloorsController> floors;
    std::unique_ptr<TablesController> tables;
};

TEST_F(FloorsTablesLists, TheButtonsFollowTheMembersRights)
{
    struct Case
    {
        const char *name;
        QStringList codes;
        bool createFloor, editFloor, deleteFloor, createTable, editTable, deleteTable;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, false, false, false, false, false, false},
        {"floors only", {"restaurant.floor.create", "restaurant.floor.edit", "restaurant.floor.delete"},
         true, true, true, false, false, false},
        {"tables only", {"restaurant.table.create", "restaurant.table.edit", "restaurant.table.delete"},
         false, false, false, true, true, true},
        {"edit only", {"restaurant.floor.edit", "restaurant.table.edit"}, false, true, false, false, true, false},
        {"views are not edits", {"restaurant.floor.view", "restaurant.table.view", "floor_plan.edit"},
         false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // `allows` looks codes up in `granted` when asked, and the controller is built after the
        // assignment, so nothing carries over from the previous case.
        granted = c.codes;
        FloorsController list(screenOptions());
        const RestaurantRights *rights = list.rights();
        EXPECT_EQ(rights->canCreateFloor(), c.createFloor);
        EXPECT_EQ(rights->canEditFloor(), c.editFloor);
        EXPECT_EQ(rights->canDeleteFloor(), c.deleteFloor);
        EXPECT_EQ(rights->canCreateTable(), c.createTable);
        EXPECT_EQ(rights->canEditTable(), c.editTable);
        EXPECT_EQ(rights->canDeleteTable(), c.deleteTable);
    }
}

// The lists outlive a sign-in: a clerk who signs in after the owner is refused
// what the clerk's own role lacks, whatever the owner could do on them.
TEST_F(FloorsTablesLists, TheButtonsFollowWhoeverSignedInLast)
{
    openMemberSession(*client, member, true);
    RestaurantScreenOptions options = screenOptions();
    options.allows = nullptr; // the screen's session answers
    FloorsController list(options);
    const RestaurantRights *rights = list.rights();
    ASSERT_TRUE(rights->canCreateFloor());
    ASSERT_TRUE(rights->canDeleteTable());

    QSignalSpy changed(rights, &RestaurantRights::changed);
    const std::string role = makeRole(backend, member.storeId, {"restaurant.table.edit"});
    // Signs in on the same client while `list` stays alive. `rights` is the pointer taken for the
    // owner, so new answers show that the object updated itself.
    signInWithPin(backend, *client, backend.addMember(member, role));
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_FALSE(rights->canCreateFloor());
    EXPECT_FALSE(rights->canDeleteTable());
    EXPECT_TRUE(rights->canEditTable());
}

// The owner changes the member's role while the lists are open: the buttons and the
// rights they name follow at once, without a new sign-in.
TEST_F(FloorsTablesLists, TheButtonsFollowRightsChangedWhileOpen)
{
    const std::string role = makeRole(backend, member.storeId, {"restaurant.table.edit"});
    signInWithPin(backend, *client, backend.addMember(member, role));
    RestaurantScreenOptions options = screenOptions();
    options.allows = nullptr; // the screen's session answers
    FloorsController list(options);
    const RestaurantRights *rights = list.rights();
    Session *session = Session::of(*client);
    ASSERT_NE(session, nullptr);
    // A right that is listed but not granted still brings its name, and the refusal has to quote
    // it: "Delete tables" below. Edit is granted, so its refusal text is empty.
    session->setRights(session->roleId(), {Permission{{}, u"restaurant.table.edit"_qs, u"Edit tables"_qs, true},
                                           Permission{{}, u"restaurant.table.delete"_qs, u"Delete tables"_qs, false}});
    EXPECT_TRUE(rights->editTableRefusal().isEmpty());
    EXPECT_FALSE(rights->canDeleteTable());
    EXPECT_EQ(rights->deleteTableRefusal(), session->missingRight(u"restaurant.table.delete"_qs));
    EXPECT_TRUE(rights->deleteTableRefusal().contains(u"Delete tables"_qs));

    QSignalSpy changed(rights, &RestaurantRights::changed);
    session->setRights(session->roleId(), {Permission{{}, u"restaurant.table.edit"_qs, u"Edit tables"_qs, true},
                                           Permission{{}, u"restaurant.table.delete"_qs, u"Delete tables"_qs, true}});
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(rights->canDeleteTable());
    EXPECT_TRUE(rights->deleteTableRefusal().isEmpty());
}

TEST_F(FloorsTablesLists, TheTablesListStartsOnTheFirstFloor)
{
    const std::string terrace = seedFloor("Terrace", "2024-02-01T00:00:00.000+00:00");
    seedPlaced("G1", floorId, 100, 100);
    seedPlaced("R1", terrace, 100, 100);
    openLists();
    EXPECT_EQ(tables->selectedFloorId().toStdString(), floorId);
    // One table was seeded on each floor, so a single row with code G1 means the list was narrowed
    // to Ground, not loaded whole.
    ASSERT_EQ(tables->tables()->rowCount(), 1);
    EXPECT_EQ(tables->tables()->tables().first().codeText(), "G1");

    // The row count is 1 before this change as well as after it, so the wait also looks for code
    // R1 and for the loading flag to be down.
    tables->setFloor(QString::fromStdString(terrace));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isTableLoading() && tables->tables()->rowCount() == 1
                                                && tables->tables()->tables().first().codeText() == u"R1"; },
                                20000));
}

TEST_F(FloorsTablesLists, FloorNamesOfTablesFallBackToUnknownFloor)
{
    // Inserted without a name, so this floor exists but has nothing to show. It shares the
    // fallback with an id that matches no floor and with an empty id.
    const std::string unnamed =
        backend
            .sql("INSERT INTO restaurant_floors (id, store_id, created_at) VALUES "
                 "('f0000000-0000-4000-8000-0000000000aa', ?, '2024-03-01T00:00:00.000+00:00') RETURNING id",
                 {member.storeId})
            .front()["id"]
            .get<std::string>();
    openLists();
    EXPECT_EQ(tables->floorNameById(QString::fromStdString(floorId)), "Ground");
    EXPECT_EQ(tables->floorNameById(QString::fromStdString(unnamed)), "Unknown floor");
    EXPECT_EQ(tables->floorNameById(QStringLiteral("f0000000-0000-4000-8000-0000000000ff")), "Unknown floor");
    EXPECT_EQ(tables->floorNameById(QString()), "Unknown floor");
}

TEST_F(FloorsTablesLists, RefusedDeletesSayWhyAndTheRowsStay)
{
    // One occupied table serves both refusals: its presence blocks deleting the floor, and its
    // status blocks deleting the table itself.
    const std::string busy = seedPlaced("B1", floorId, 100, 100, 2, "occupied");
    openLists();
    awaitTask(floors->deleteFloor(store->floors()->floors().first()));
    EXPECT_TRUE(toasted("This floor still has tables."));
    EXPECT_EQ(store->floors()->rowCount(), 1);

    awaitTask(tables->deleteTable(tables->tables()->tables().first()));
    EXPECT_TRUE(toasted("This table has an open order."));
    EXPECT_EQ(tables->tables()->rowCount(), 1);

    // Frees the row behind the list's back, which rules out the open order as the reason for the
    // next refusal. `granted` still holds the delete code from SetUp(), so the screen's options
    // allow the attempt and the new member's role is what gets it refused.
    backend.sql("UPDATE restaurant_tables SET status = 'free' WHERE id = ?", {busy});
    actAsMemberGranted({"restaurant.table.view"});
    awaitTask(tables->deleteTable(tables->tables()->tables().first()));
    EXPECT_TRUE(toasted("You do not have permission."));
    EXPECT_EQ(tables->tables()->rowCount(), 1);
}

TEST(RestaurantDeleteRefusal, SaysWhyInTheScreensLanguage)
{
    struct Case
    {
        const char *message, *code, *shown;
    };
    // The codes are PostgreSQL's SQLSTATE values. P0001 is what a plain RAISE EXCEPTION yields, so
    // there the message, not the code, tells which rule was broken.
    const Case cases[] = {
        {"violates foreign key", "23503", "لا تزال في هذا الطابق طاولات."},
        {"table_has_open_order", "P0001", "لهذه الطاولة طلب مفتوح."},
        {"permission denied", "42501", "ليست لديك صلاحية."},
        {"something else", "XX000", ""}, // any other failure is reported, not explained
    };
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const PostgrestException refused(QString::fromLatin1(c.message), QString::fromLatin1(c.code));
        EXPECT_EQ(restaurantDeleteRefusal(refused), QString::fromUtf8(c.shown));
    }
    // The language belongs to a shared instance, and other tests compare English messages. The
    // loop uses EXPECT, not ASSERT, so a failed case does not return before this reset.
    AppTranslations::instance().setLanguage(QStringLiteral("en"));
}

TEST_F(FloorsTablesLists, AnEmptyFloorCanBeDeleted)
{
    seedFloor("Terrace", "2024-02-01T00:00:00.000+00:00");
    openLists();
    ASSERT_EQ(store->floors()->rowCount(), 2);
    // Neither floor has a table in this test, so whichever one last() gives, no table stands in
    // the way.
    awaitTask(floors->deleteFloor(store->floors()->floors().last()));
    EXPECT_EQ(store->floors()->rowCount(), 1);
    EXPECT_TRUE(Messenger::instance().history().isEmpty()) << Messenger::instance().history().join('|').toStdString();
}

TEST_F(FloorsTablesLists, EditorsReloadOnlyWhenTheyAnswerTrue)
{
    openLists();
    // The fixture's openRoute copies `routeAnswer` when a route opens, so it is set before each
    // call.
    routeAnswer = false;
    awaitTask(tables->goToCreateTable());
    routeAnswer = true;
    // Viewing a floor opens the create route: the floor passed along as a map, checked by its name
    // below, is what tells the two apart. The table route opened before carries no argument.
    awaitTask(floors->viewFloor(store->floors()->floors().first()));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].first, "/create-table");
    EXPECT_FALSE(opened[0].second.isValid());
    EXPECT_EQ(opened[1].first, "/create-floor");
    EXPECT_EQ(opened[1].second.toMap().value("name").toString(), "Ground");
}

TEST_F(FloorsTablesLists, TheBackActionAnswersTrue)
{
    openLists();
    // leave() reaches closeRoute before it returns, so nothing is awaited. The list compared holds
    // one element, which also rules out closing twice.
    tables->leave();
    EXPECT_EQ(closedWith, QVariantList{true});
}

} // namespace
