// The floors, tables, floor plan and restaurant settings screens as a member sees
// them over a real local backend: an action the member's role does not allow stays
// on screen, greyed, with a note that names the right it needs, and a tap on it
// does nothing. With ORVEK_SCREENSHOT_DIR set (a run under a real display) the
// screens of a member without the rights are kept as pictures.
#include "ui/storeadmin/admin_view_fixture.h"

#include "core/registry.h"
#include "restaurant/controllers/restaurant_data_controller.h"
#include "restaurant/controllers/restaurant_screen.h"
#include "restaurant/screens/floor_plan/controllers/floor_plan_controller.h"
#include "restaurant/screens/floors/controllers/floors_controller.h"
#include "restaurant/screens/restaurant_settings/controllers/restaurant_settings_controller.h"
#include "restaurant/screens/tables/controllers/tables_controller.h"
#include "store/controllers/billing_mode_controller.h"

#include <QQuickItem>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

// Create, edit and delete for both kinds. The rights to view are left out, because
// signInReadingAnd adds them to whatever it is given.
const std::vector<std::string> everyRestaurantRight = {
    "restaurant.floor.create", "restaurant.floor.edit", "restaurant.floor.delete",
    "restaurant.table.create", "restaurant.table.edit", "restaurant.table.delete"};

// The tests here sign in a member with a chosen set of rights, build a controller over a store
// made for that sign-in, show the QML view in the host window and ask offeredAsGranted whether
// each button matches the role. Routes the screens try to open are only noted in a list, so a tap
// can be judged by what was added to it.
class RestaurantRightsViews : public AdminViewFixture
{
protected:
    void SetUp() override
    {
        // The base fixture provides the backend, the member and the window used below.
        AdminViewFixture::SetUp();
        host.window.resize(1280, 728);
        // The insert returns its one row, and the id read from it ties the table below to this
        // floor. With a single floor and a single table, the buttons numbered 0 belong to Ground
        // and T1.
        floor = backend
                    .sql("INSERT INTO restaurant_floors (id, store_id, name) VALUES "
                         "('f0000000-0000-4000-8000-000000000001', ?, 'Ground') RETURNING id",
                         {member.storeId})
                    .front()["id"]
                    .get<std::string>();
        backend.sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, status, x, y) "
                    "VALUES ('a0000000-0000-4000-8000-000000000001', ?, ?, 'T1', 'T1', 4, 'free', 40, 40)",
                    {member.storeId, floor});
    }

    void TearDown() override
    {
        // The view closes first, as it may still show the store's records. The store goes before
        // the base fixture, because it was built over that fixture's client.
        host.close();
        store.reset();
        AdminViewFixture::TearDown();
    }

    // The screen's options: its own store of floors and tables, and the routes it
    // would open counted, not shown.
    RestaurantScreenOptions screenOptions()
    {
        // Call this after signInReadingAnd. The options hold a plain pointer to the current store,
        // and the next sign-in destroys that store and makes a new one, so controllers must not be
        // carried over from one sign-in to another.
        RestaurantScreenOptions options;
        options.client = client;
        options.store = store.get();
        // Notes the path, drops the arguments and finishes at once with an empty result, so the
        // screen goes on as if the page had closed without an answer.
        options.openRoute = [this](QString path, QVariant) -> QCoro::Task<QVariant> {
            opened.append(path);
            co_return QVariant();
        };
        return options;
    }

    // Signs in a member whose role reads the floors and tables and grants `granted`
    // besides, with a store of floors and tables that has read nothing yet.
    void signInReadingAnd(std::vector<std::string> granted)
    {
        // The list is taken by value, so adding to it leaves the caller's list, such as
        // everyRestaurantRight, as it was.
        granted.insert(granted.end(), {"restaurant.floor.view", "restaurant.table.view", "floor_plan.view"});
        signInGranted(granted);
        // A new store for each sign-in keeps records read under one role from showing up under the
        // next.
        store = std::make_unique<RestaurantDataController>(*client);
    }

    // A press and release of the pointer in the middle of the item, as a person taps it.
    void tap(QQuickItem *item)
    {
        // The click goes to the window at that point, so it lands on whatever takes the pointer
        // there. Emitting the button's signal would skip that and could not show whether a tap
        // falls through to the card below. The item must already be laid out, since its middle
        // comes from its size.
        QTest::mouseClick(&host.window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        host.settle();
    }

    void keep(const QString &name)
    {
        // Without the variable nothing is saved and the window is left alone.
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // The desktop size comes last, so the window ends at 1280 by 728 as SetUp made it, and
        // later checks in the same test see the usual layout. A file is named like
        // floors-without-rights-420x860.png.
        for (const QSize size : {QSize(420, 860), QSize(1280, 728)}) {
            host.window.resize(size);
            host.view->setSize(size);
            host.settle();
            host.window.grabWindow().save(
                QStringLiteral("%1/%2-%3x%4.png").arg(folder, name).arg(size.width()).arg(size.height()));
        }
    }

    // Empty until signInReadingAnd makes it.
    std::unique_ptr<RestaurantDataController> store;
    std::string floor;
    // Paths the screens asked to open, in order. It is not emptied between sign-ins; a test that
    // needs a fresh start clears it.
    QStringList opened;
};

// The floors and the tables lists, each with and without its rights.
TEST_F(RestaurantRightsViews, TheListsOfferTheirButtonsAsTheRoleAllows)
{
    // What differs between the two lists: the view to load, the row that shows the data has
    // arrived, and the names of the three buttons.
    struct List
    {
        std::string kind;
        const char *view, *row, *add, *edit, *remove;
    };
    const List lists[] = {
        {"floor", "restaurant/screens/floors/views/FloorsView.qml", "floorRow_Ground", "addFloorButton", "editFloor_0",
         "deleteFloor_0"},
        {"table", "restaurant/screens/tables/views/TablesView.qml", "tableRow_T1", "addTableButton", "editTable_0",
         "deleteTable_0"},
    };
    struct Case
    {
        const char *what;
        std::vector<std::string> granted;
        bool create, edit, remove;
    };
    for (const List &list : lists) {
        SCOPED_TRACE(list.kind);
        // Gives restaurant.floor or restaurant.table, to which the cases below add .create, .edit
        // or .delete.
        const std::string code = "restaurant." + list.kind;
        // Create is granted apart from edit and delete, so a button that followed the wrong one of
        // these rights would fail in one of the middle cases.
        const Case cases[] = {
            {"none", {}, false, false, false},
            {"create", {code + ".create"}, true, false, false},
            {"edit and delete", {code + ".edit", code + ".delete"}, false, true, true},
            {"every right", everyRestaurantRight, true, true, true},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            signInReadingAnd(c.granted);
            FloorsController floors(screenOptions());
            // The tables controller needs the floors controller, so both are built in each case,
            // but only the one on show is started.
            TablesController tables(screenOptions(), &floors);
            // One side is cast to the base class so that both sides of the choice have a common
            // type.
            Controller *screen = list.kind == "floor" ? static_cast<Controller *>(&floors) : &tables;
            screen->onInit();
            ASSERT_TRUE(host.show(QString::fromLatin1(list.view), {{"controller", QVariant::fromValue(screen)}}))
                << host.error.toStdString();
            // The row appears only once the records have been read, so the buttons on it exist
            // before they are looked up.
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown(list.row); }));
            host.settle();
            EXPECT_TRUE(offeredAsGranted(list.add, (code + ".create").c_str(), c.create));
            EXPECT_TRUE(offeredAsGranted(list.edit, (code + ".edit").c_str(), c.edit));
            EXPECT_TRUE(offeredAsGranted(list.remove, (code + ".delete").c_str(), c.remove));
            if (c.granted.empty())
                keep(QString::fromStdString(list.kind + "s-without-rights"));
            // The controllers are local to this turn of the loop, so the view that is bound to
            // them must close before they go.
            host.close();
        }
    }
    // Looked at once after all the cases, so it covers the warnings of every list and role
    // together.
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// The card under a greyed button opens the editor on its own tap: a tap on the
// greyed button must not reach it.
TEST_F(RestaurantRightsViews, ATapOnAGreyedCardButtonOpensNothing)
{
    // The member can read floors and tables and nothing more, so all the edit and delete buttons
    // are greyed.
    signInReadingAnd({});
    FloorsController floors(screenOptions());
    TablesController tables(screenOptions(), &floors);
    tables.onInit();
    ASSERT_TRUE(host.show("restaurant/screens/tables/views/TablesView.qml", {{"controller", QVariant::fromValue(&tables)}}))
        << host.error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("tableRow_T1"); }));
    host.settle();
    for (const char *button : {"editTable_0", "deleteTable_0"}) {
        SCOPED_TRACE(button);
        // The note of opened paths must stay empty after each tap. If the greyed button let the
        // tap through, the card would add /create-table.
        tap(itemsNamed(button).first());
        EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
    }
    tap(itemsNamed("tableRow_T1").first()); // the card itself still opens the table
    // Comparing the whole list shows that the card opened its editor exactly once and that nothing
    // else was opened.
    EXPECT_EQ(opened, QStringList{QStringLiteral("/create-table")});

    // Without this the /create-table from the first half would fail the checks on the floors.
    opened.clear();
    // The floors controller has not been started until now; its records are needed for the second
    // tab of the same view.
    floors.onInit();
    // The tab is switched by its index and not by a tap, which keeps pointer events to the buttons
    // and cards being tested.
    itemsNamed("tablesTabs").first()->setProperty("currentIndex", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("floorRow_Ground"); }));
    host.settle();
    for (const char *button : {"editFloor_0", "deleteFloor_0"}) {
        SCOPED_TRACE(button);
        tap(itemsNamed(button).first());
        EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
    }
    tap(itemsNamed("floorRow_Ground").first());
    EXPECT_EQ(opened, QStringList{QStringLiteral("/create-floor")});
    host.close();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// Checks the plus button and then the two entries of the sheet behind it, for neither right, each
// right alone and both.
TEST_F(RestaurantRightsViews, TheFloorPlanOffersAddingAsTheRoleAllows)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> granted;
        bool floor, table;
    };
    const Case cases[] = {
        {"none", {}, false, false},
        {"floors", {"restaurant.floor.create"}, true, false},
        {"tables", {"restaurant.table.create"}, false, true},
        {"both", {"restaurant.floor.create", "restaurant.table.create"}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        signInReadingAnd(c.granted);
        FloorPlanController controller(screenOptions());
        controller.onInit();
        ASSERT_TRUE(host.show("restaurant/screens/floor_plan/views/FloorPlanView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        // The chips and the canvas come first in the condition, so the missing placeholders mean
        // that loading is done and not that the view is still empty.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("floorChips") && shown("planCanvas") && !shown("tablePlaceholders"); }));
        host.settle();
        // The plus button offers both; it is greyed only when neither is allowed.
        EXPECT_TRUE(offeredAsGranted("createButton", c.floor ? "restaurant.floor.create" : "restaurant.table.create",
                                     c.floor || c.table));
        if (c.granted.empty())
            keep(QStringLiteral("floor-plan-without-rights"));
        QObject *view = host.view;
        // The function is called directly, so the sheet opens even for the member whose plus
        // button is greyed, and its entries can be checked in that case too.
        QMetaObject::invokeMethod(view, "openAddOptions");
        QObject *sheet = view->findChild<QObject *>(QStringLiteral("addOptionsSheet"));
        ASSERT_NE(sheet, nullptr);
        const QVariantList actions = sheet->property("actions").toList();
        // Stops the test before the two entries are taken by index.
        ASSERT_EQ(actions.size(), 2);
        const QVariantMap newFloor = actions[0].toMap(), newTable = actions[1].toMap();
        // The expected note is asked from the session itself, so the test follows its wording and
        // does not repeat it.
        const Session *session = Session::of(*client);
        EXPECT_EQ(newFloor.value("enabled").toBool(), c.floor);
        EXPECT_EQ(newTable.value("enabled").toBool(), c.table);
        // A refused entry must show the missing right as its subtitle. For an allowed entry the
        // subtitle is not checked here.
        if (!c.floor) {
            EXPECT_EQ(newFloor.value("subtitle").toString(), session->missingRight(QStringLiteral("restaurant.floor.create")));
        }
        if (!c.table) {
            EXPECT_EQ(newTable.value("subtitle").toString(), session->missingRight(QStringLiteral("restaurant.table.create")));
        }
        // From the inside out: the sheet, then the view that holds it, then the controller the
        // view is bound to.
        QMetaObject::invokeMethod(sheet, "close");
        host.close();
        controller.onClose();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// A floor without tables, then a store without floors: the plan offers adding on a
// button of its own.
TEST_F(RestaurantRightsViews, TheEmptyFloorPlansAddButtonsFollowTheRole)
{
    // What to empty, the sign that then shows, the button offered with it and the right that
    // button needs.
    struct Stage
    {
        const char *emptied, *sign, *button, *code;
    };
    // The order matters because the deletions add up. The first stage leaves Ground without
    // tables; the second removes the floor as well, when no table points to it any more.
    const Stage stages[] = {
        {"restaurant_tables", "noTables", "addTableButton", "restaurant.table.create"},
        {"restaurant_floors", "noFloors", "addFloorButton", "restaurant.floor.create"},
    };
    for (const Stage &stage : stages) {
        SCOPED_TRACE(stage.button);
        // A table name cannot be bound as a parameter, so it is joined into the statement; it
        // comes only from the two rows above.
        backend.sql(std::string("DELETE FROM ") + stage.emptied);
        for (const bool granted : {false, true}) {
            SCOPED_TRACE(granted);
            // Each stage is shown twice, first with reading alone and then with every right, so
            // the same button is seen both greyed and offered.
            signInReadingAnd(granted ? everyRestaurantRight : std::vector<std::string>{});
            FloorPlanController controller(screenOptions());
            controller.onInit();
            ASSERT_TRUE(host.show("restaurant/screens/floor_plan/views/FloorPlanView.qml",
                                  {{"controller", QVariant::fromValue(&controller)}}))
                << host.error.toStdString();
            // Waiting for the end of loading as well makes sure the sign stands for an empty
            // result and not for a read still under way.
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown(stage.sign) && !controller.isFloorLoading(); }));
            host.settle();
            EXPECT_TRUE(offeredAsGranted(stage.button, stage.code, granted));
            host.close();
            controller.onClose();
        }
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

TEST_F(RestaurantRightsViews, TheRestaurantSwitchesFollowTheRole)
{
    auto &registry = ControllerRegistry::instance();
    // Remembers whether this test put the controller in the registry, so that at the end it
    // removes only its own and leaves one that was already there.
    const bool ownModes = !registry.isRegistered<BillingModeController>();
    if (ownModes)
        registry.put(new BillingModeController, true);
    auto *modes = registry.find<BillingModeController>();
    // Extra restaurant billing is on for all the cases and is turned off again after the last one,
    // as the controller may live on after this test.
    awaitTask(modes->setExtraRestaurantBillingEnabled(true));
    struct Case
    {
        const char *what;
        std::vector<std::string> granted;
        bool kot, guestBill, transfer;
    };
    const Case cases[] = {
        {"none", {}, false, false, false},
        {"kitchen tickets", {"pos.kot"}, true, false, false},
        {"every switch", {"pos.kot", "pos.guest_bill", "pos.table_transfer"}, true, true, true},
    };
    // The middle case grants only pos.kot, so it shows that each switch follows its own right and
    // not the others'.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This screen's controller takes no options and no store of floors, so the plain sign-in
        // is enough.
        signInGranted(c.granted);
        RestaurantSettingsController controller;
        ASSERT_TRUE(host.show("restaurant/screens/restaurant_settings/views/RestaurantSettingsView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        host.settle();
        EXPECT_TRUE(offeredAsGranted("toggle_kot", "pos.kot", c.kot));
        EXPECT_TRUE(offeredAsGranted("toggle_guest_bill", "pos.guest_bill", c.guestBill));
        EXPECT_TRUE(offeredAsGranted("toggle_table_transfer", "pos.table_transfer", c.transfer));
        if (c.granted.empty())
            keep(QStringLiteral("restaurant-settings-without-rights"));
        host.close();
    }
    // Must come before the removal below, since modes points to the controller that may be removed
    // there.
    awaitTask(modes->setExtraRestaurantBillingEnabled(false));
    if (ownModes)
        registry.remove<BillingModeController>();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
