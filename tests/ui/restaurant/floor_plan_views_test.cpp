// The floor plan editor, the tables list and the floor and table editors in the
// application's shell over a real backend: three floors, twelve tables on the
// first. A table is dragged by a real pointer. With ORVEK_SCREENSHOT_DIR set,
// each screen is saved there, light and dark (run under Xvfb with
// QT_QPA_PLATFORM=xcb to see the real rendering).
#include "ui/restaurant/restaurant_view_fixture.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "core/translations/app_translations.h"
#include "core/utils/themes/theme.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/models/table_list_model.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/member_session.h"
#include "support/qml_view_host.h"
#include "support/signin_seed.h"
#include "support/untranslated_texts.h"

#include <QDir>
#include <QQuickItem>
#include <QTest>

namespace orvek::test {
namespace {

// Every test here starts signed in by PIN as a member with full floor and table rights, with
// twelve tables on the first floor. A test then moves through the Router, waits until named items
// appear in the current view, and reads or drives the controllers that the registry holds for that
// screen.
class FloorPlanViewsTest : public RestaurantViewFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the steps below already use its backend and shop.
        // The role is granted before the sign-in, and the rights are fetched after it.
        RestaurantViewFixture::SetUp();
        // A role with the restaurant's rights, so every button shows.
        grantRole(*backend, shop,
                  {"restaurant.floor.create", "restaurant.floor.edit", "restaurant.floor.delete", "restaurant.table.create",
                   "restaurant.table.edit", "restaurant.table.delete", "floor_plan.view", "floor_plan.edit"});
        signInWithPin(*backend, BackendClient::instance(), shop);
        // A PermissionController may already be registered, so it is taken out and replaced by one
        // built over the client that has just signed in.
        ControllerRegistry::instance().remove<PermissionController>();
        auto *permissions =
            ControllerRegistry::instance().put(new PermissionController(RoleServices(BackendClient::instance())), true);
        awaitTask(permissions->fetchStoreOwners());
        // Stops here if the grant did not arrive. Otherwise a missing right would only show later
        // as a wait for a button that runs out.
        ASSERT_TRUE(permissions->isAllowed(QStringLiteral("restaurant.floor.create")));
        // The tables go on the first seeded floor, which the tests below know as Ground.
        ground = seedThreeFloors().front();
        // The tables form a grid of four columns and three rows, 200 apart across and 140 down.
        // For i = 5 this gives T6 with 2 seats, free, at x 240 and y 180; for i = 11 it gives T12
        // with 4 seats, free, at 640 and 320. T1, T4, T7 and T10 are occupied. The id is put
        // together from random hex around a fixed middle, so that it has the shape of a UUID.
        for (int i = 0; i < 12; ++i)
            backend->sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, status, x, y) "
                         "VALUES (lower(hex(randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), ?, ?, ?, "
                         "?, ?, ?, ?, ?)",
                         {shop.storeId, ground, "T" + std::to_string(i + 1), "T" + std::to_string(i + 1), 2 + (i % 5) * 2,
                          i % 3 == 0 ? Json("occupied") : Json("free"), 40 + (i % 4) * 200, 40 + (i / 4) * 140});
    }

    void TearDown() override
    {
        // The controller was made in SetUp over this test's sign-in, so it leaves the registry
        // before the base fixture is taken down and the next test does not find it.
        ControllerRegistry::instance().remove<PermissionController>();
        RestaurantViewFixture::TearDown();
    }

    void snapBothThemes(const QString &name)
    {
        // The screen settles after each change of mode, so the picture shows the new colours and
        // not a half-updated frame.
        for (AppTheme::Mode mode : {AppTheme::Light, AppTheme::Dark}) {
            AppTheme::instance().setMode(mode);
            settle();
            snap(name);
        }
        // The mode ends on FollowPlatform whatever it was before the call, so a test that needs a
        // fixed mode must set it again.
        AppTheme::instance().setMode(AppTheme::FollowPlatform);
    }

    QQuickItem *itemInView(const QString &objectName) const
    {
        // The search covers the current view only, not the window's overlay or another page. It
        // gives null when there is no such item or the view is not a QQuickItem, which lets
        // callers poll it while a page is still loading.
        auto *view = qobject_cast<QQuickItem *>(currentView());
        return view ? test::QmlViewHost::firstNamed(view, objectName) : nullptr;
    }

    bool visibleInView(const QString &objectName) const
    {
        // A missing item counts as not visible, the same as a hidden one. Waiting for something to
        // be invisible therefore passes on a page that has not loaded yet, so first wait for an
        // item that proves the page is there.
        const QQuickItem *item = itemInView(objectName);
        return item && item->isVisible();
    }

    // The question dialog open on the window's overlay, or null.
    QObject *openQuestion() const
    {
        // The dialog is matched by its class name, so no private Qt header is needed. A popup's
        // "opened" is true only when it is fully open, not during its opening or closing
        // transition, so callers wait on this result instead of reading it once.
        for (QObject *object : window()->findChildren<QObject *>())
            if (object->inherits("QQuickDialog") && object->property("opened").toBool())
                return object;
        return nullptr;
    }

    // The id of the floor that holds the twelve tables.
    std::string ground;
};

// Presses on T6, moves it in small steps, checks the model while the button is still down, then
// lets go and checks that the editor knows it has something to save. Nothing is saved; the test
// ends in list mode.
TEST_F(FloorPlanViewsTest, ATableIsDraggedAcrossTheFloorPlan)
{
    window()->resize(1280, 800);
    Router::instance().offAll(QStringLiteral("/floor-plan"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("planTile_T6")); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("floorChip_Garden")); }));
    // The tile and the chip were waited for first, so this means that the placeholders have gone
    // and not that the page is still empty.
    ASSERT_TRUE(waitUntil([&] { return !visibleInView(QStringLiteral("tablePlaceholders")); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("createButton")); }));
    // The controller is found by name and used through its Qt properties, so the test does not
    // depend on its header.
    QObject *editor = ControllerRegistry::instance().find(QStringLiteral("FloorPlanController"));
    ASSERT_NE(editor, nullptr);
    auto *tables = editor->property("tables").value<TableListModel *>();
    ASSERT_NE(tables, nullptr);
    // A copy of T6 as it stood before the drag. It is taken by value, so later changes in the
    // model do not reach it and the two positions can be compared.
    const auto before = [&] {
        for (const auto &table : tables->tables())
            if (table.codeText() == u"T6")
                return table;
        return TablesModel();
    }();

    QQuickItem *tile = itemInView(QStringLiteral("planTile_T6"));
    ASSERT_NE(tile, nullptr);
    // The point lies 20 across and 30 down inside the tile, turned into scene coordinates because
    // the mouse events below are sent to the window.
    QPoint at = tile->mapToScene(QPointF(20, 30)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, at);
    // Twelve moves of 6 by 3 carry the pointer 72 right and 36 down in all. Small steps let the
    // drag begin and follow the pointer as a hand would, and each step is settled before the next
    // is sent.
    for (int step = 0; step < 12; ++step) {
        at += QPoint(6, 3);
        QTest::mouseMove(window(), at);
        settle();
    }
    // This runs before the release, so it shows that the model follows the pointer during the
    // drag. It asks only that both coordinates have grown, not by how much.
    EXPECT_TRUE(waitUntil([&] {
        const auto moved = tables->find(before.idText());
        return moved && moved->x.value_or(0) > before.x.value_or(0) && moved->y.value_or(0) > before.y.value_or(0);
    }));
    snapBothThemes(QStringLiteral("floor-plan-mid-drag"));
    // The release comes at the last point of the drag, after the pictures, which therefore show
    // the tile still held.
    QTest::mouseRelease(window(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_TRUE(editor->property("hasUnsavedChanges").toBool());
    EXPECT_TRUE(findInView("saveButton")->property("enabled").toBool());

    // The list mode shows the same floor's tables.
    editor->setProperty("isFloorPlanView", false);
    // The row comes from the list and the tile from the plan, so waiting for the row proves that
    // the mode has changed.
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("tableRow_T6")); }));
    snapBothThemes(QStringLiteral("floor-plan-list-mode"));
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

TEST_F(FloorPlanViewsTest, TheTablesListAndTheEditorsShowTheirRecords)
{
    window()->resize(1280, 800);
    Router::instance().offAll(QStringLiteral("/tables"));
    settle();
    // T12 is the last table seeded. The filter chip and the delete button are waited for as well,
    // because floors, tables and rights may each arrive at their own time.
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("tableRow_T12")); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("floorFilter_Garden")); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("deleteTable_0")); }));
    snapBothThemes(QStringLiteral("tables-list"));

    QObject *list = ControllerRegistry::instance().find(QStringLiteral("TablesController"));
    ASSERT_NE(list, nullptr);
    const auto *tables = list->property("tables").value<TableListModel *>();
    const auto *floors = list->property("floors").value<FloorListModel *>();
    ASSERT_TRUE(tables && floors);
    // The record is copied, so it stays whole when the route changes and the list is read again.
    const TablesModel table = tables->tables().first();
    Router::instance().toNamed(QStringLiteral("/create-table"), table.toVariantMap());
    // The wait is for the floor's name and not just for the field, since the field can be on
    // screen before its text is filled. All seeded tables stand on Ground, so any first table
    // gives this name.
    ASSERT_TRUE(waitUntil([&] {
        const QQuickItem *floor = itemInView(QStringLiteral("floorName"));
        return floor && floor->property("text").toString() == u"Ground";
    }));
    snapBothThemes(QStringLiteral("table-editor"));
    Router::instance().back();
    settle();

    const FloorsModel floor = floors->floors().first();
    // The floor editor is handed just the id and the name, while the table editor above got the
    // whole record.
    Router::instance().toNamed(QStringLiteral("/create-floor"), QVariantMap{{"id", floor.idText()}, {"name", floor.nameText()}});
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("imagePlaceholder")); }));
    snapBothThemes(QStringLiteral("floor-editor"));
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

// In Arabic a floor or a table is asked about in Arabic before it goes, by its name:
// a table from its row's button, a floor from the floor plan's actions.
TEST_F(FloorPlanViewsTest, DeleteQuestionsAreAskedInArabic)
{
    auto &translations = AppTranslations::instance();
    // Kept so that the end of the test can put the language back.
    const QString before = translations.language();
    translations.setLanguage(QStringLiteral("ar"));
    // Makes the QML engine evaluate its translated bindings again, so that text already on screen
    // changes too.
    engine->retranslate();
    // Checks one question and puts it away. The expected text comes from the same translation
    // calls, so this proves the right key and name were used, not particular Arabic words. The
    // dialog is closed and not accepted, so nothing is deleted, and the wait at the end keeps the
    // next call from finding this dialog again.
    const auto asked = [&](const char *title, const char *question, const char *name) {
        ASSERT_TRUE(waitUntil([&] { return openQuestion() != nullptr; }));
        QObject *dialog = openQuestion();
        EXPECT_EQ(dialog->property("title").toString(), trKey(title));
        EXPECT_EQ(dialog->property("text").toString(), trParams(question, {{"name", name}}));
        QMetaObject::invokeMethod(dialog, "close");
        ASSERT_TRUE(waitUntil([&] { return openQuestion() == nullptr; }));
    };

    Router::instance().offAll(QStringLiteral("/tables"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("deleteTable_0")); }));
    // Emits the button's clicked signal directly, which runs its handler without a pointer. Row 0
    // is expected to be T1.
    QMetaObject::invokeMethod(itemInView(QStringLiteral("deleteTable_0")), "clicked");
    asked("delete_table_q", "delete_table_conf", "T1");

    Router::instance().offAll(QStringLiteral("/floor-plan"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("floorChip_Garden")); }));
    // Functions written in QML with untyped parameters take QVariant, so each argument is wrapped
    // as one. The first argument is true here and the floor's question is expected.
    QMetaObject::invokeMethod(currentView(), "askDelete", Q_ARG(QVariant, true), Q_ARG(QVariant, QStringLiteral("Garden")),
                              Q_ARG(QVariant, QVariant()));
    asked("delete_floor_q", "delete_floor_conf", "Garden");

    translations.setLanguage(before);
    engine->retranslate();
    settle();
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

// In Arabic the floor plan's sheets (adding, a floor's and a table's actions) and its
// reset question read through the tables, on a desktop and on a phone.
TEST_F(FloorPlanViewsTest, TheFloorPlansSheetsAndQuestionsReadInArabic)
{
    // One row per sheet: the view's function that opens it, that function's arguments (none or
    // two), the sheet's object name, its title, and the title and subtitle of each action in turn.
    struct Sheet
    {
        const char *opener;
        QVariantList arguments;
        const char *sheet;
        QString title;
        QStringList texts;
    };
    {
        // Lives until the inner block ends. It must come before the table of sheets, whose trKey
        // calls are worked out at once and have to give Arabic.
        const ScreensInLanguage arabic(QStringLiteral("ar"));
        engine->retranslate();
        const Sheet sheets[] = {
            {"openAddOptions", {}, "addOptionsSheet", QString(),
             {trKey("floor_plan_new_floor"), trKey("floor_plan_new_floor_hint"), trKey("floor_plan_new_table"),
              trKey("floor_plan_new_table_hint")}},
            {"openFloorActions", {QString::fromStdString(ground), QStringLiteral("Ground")}, "actionsSheet",
             QStringLiteral("Ground"),
             {trKey("floor_plan_edit_floor"), trKey("floor_plan_edit_floor_hint"), trKey("floor_plan_delete_floor"),
              trKey("floor_plan_delete_floor_hint")}},
            // An unnamed table goes by the word for one, as its tile shows it.
            {"openTableActions", {QStringLiteral("unnamed-table"), trKey("table")}, "actionsSheet",
             trKey("floor_plan_table_options"),
             {trKey("floor_plan_edit_table"), trKey("floor_plan_edit_table_hint"), trKey("floor_plan_delete_table"),
              trKey("floor_plan_delete_table_hint")}},
        };
        Router::instance().offAll(QStringLiteral("/floor-plan"));
        settle();
        ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("floorChip_Garden")); }));
        ASSERT_TRUE(waitUntil([&] { return !visibleInView(QStringLiteral("tablePlaceholders")); }));
        for (const QSize size : {QSize(1280, 728), QSize(420, 860)}) {
            SCOPED_TRACE(size.width());
            window()->resize(size);
            settle();
            // Gathers untranslated texts from the bare screen, from every open sheet and from the
            // reset question, so that one check per window size reports them together.
            QStringList english = untranslatedTextsShown(window()->contentItem(), arabic.faults);
            for (const Sheet &sheet : sheets) {
                SCOPED_TRACE(sheet.opener);
                QObject *view = currentView();
                // The two calls differ only in the number of arguments, which must match the QML
                // function.
                if (sheet.arguments.isEmpty())
                    QMetaObject::invokeMethod(view, sheet.opener);
                else
                    QMetaObject::invokeMethod(view, sheet.opener, Q_ARG(QVariant, sheet.arguments[0]),
                                              Q_ARG(QVariant, sheet.arguments[1]));
                QObject *drawer = view->findChild<QObject *>(QString::fromLatin1(sheet.sheet));
                ASSERT_NE(drawer, nullptr);
                ASSERT_TRUE(waitUntil([&] { return drawer->property("opened").toBool(); }));
                settle();
                EXPECT_EQ(drawer->property("title").toString(), sheet.title);
                // Title and subtitle are laid out in turn, so two actions give four strings, and
                // the comparison covers their order as well.
                QStringList shown;
                for (const QVariant &action : drawer->property("actions").toList())
                    shown << action.toMap().value("title").toString() << action.toMap().value("subtitle").toString();
                EXPECT_EQ(shown, sheet.texts);
                english.append(untranslatedTextsShown(window()->contentItem(), arabic.faults));
                // The name carries opener and width, for example
                // floor-plan-openAddOptions-ar-1280, so the sheets and sizes do not overwrite each
                // other.
                snap(QStringLiteral("floor-plan-%1-ar-%2").arg(QLatin1String(sheet.opener)).arg(size.width()));
                QMetaObject::invokeMethod(drawer, "close");
                // Waits until the sheet is gone and not merely closing: the floor's and the
                // table's actions share one actionsSheet, and the next row must not find it still
                // sliding out.
                ASSERT_TRUE(waitUntil([&] { return !drawer->property("visible").toBool(); }));
            }

            // The question is opened directly, without going through a button. It is closed and
            // not accepted, so the plan is not reset.
            QObject *reset = currentView()->findChild<QObject *>(QStringLiteral("resetDialog"));
            ASSERT_NE(reset, nullptr);
            QMetaObject::invokeMethod(reset, "open");
            ASSERT_TRUE(waitUntil([&] { return openQuestion() != nullptr; }));
            EXPECT_EQ(reset->property("title").toString(), trKey("floor_plan_reset_q"));
            EXPECT_EQ(reset->property("text").toString(), trParams("floor_plan_reset_conf", {{"floor", "Ground"}}));
            english.append(untranslatedTextsShown(window()->contentItem(), arabic.faults));
            QMetaObject::invokeMethod(reset, "close");
            ASSERT_TRUE(waitUntil([&] { return openQuestion() == nullptr; }));
            EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
        }
    }
    // The Arabic object is gone by now, so the screen reads its texts again in the language then
    // in force.
    engine->retranslate();
    settle();
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

} // namespace
} // namespace orvek::test
