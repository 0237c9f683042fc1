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

#include <QDir>
#include <QQuickItem>
#include <QTest>

namespace orvek::test {
namespace {

class FloorPlanViewsTest : public RestaurantViewFixture
{
protected:
    void SetUp() override
    {
        RestaurantViewFixture::SetUp();
        // A role with the restaurant's rights, so every button shows.
        grantRole(*backend, shop,
                  {"restaurant.floor.create", "restaurant.floor.edit", "restaurant.floor.delete", "restaurant.table.create",
                   "restaurant.table.edit", "restaurant.table.delete", "floor_plan.view", "floor_plan.edit"});
        signInWithPin(*backend, BackendClient::instance(), shop);
        ControllerRegistry::instance().remove<PermissionController>();
        auto *permissions =
            ControllerRegistry::instance().put(new PermissionController(RoleServices(BackendClient::instance())), true);
        awaitTask(permissions->fetchStoreOwners());
        ASSERT_TRUE(permissions->isAllowed(QStringLiteral("restaurant.floor.create")));
        ground = seedThreeFloors().front();
        for (int i = 0; i < 12; ++i)
            backend->sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, status, x, y) "
                         "VALUES (lower(hex(randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), ?, ?, ?, "
                         "?, ?, ?, ?, ?)",
                         {shop.storeId, ground, "T" + std::to_string(i + 1), "T" + std::to_string(i + 1), 2 + (i % 5) * 2,
                          i % 3 == 0 ? Json("occupied") : Json("free"), 40 + (i % 4) * 200, 40 + (i / 4) * 140});
    }

    void TearDown() override
    {
        ControllerRegistry::instance().remove<PermissionController>();
        RestaurantViewFixture::TearDown();
    }

    void snapBothThemes(const QString &name)
    {
        for (AppTheme::Mode mode : {AppTheme::Light, AppTheme::Dark}) {
            AppTheme::instance().setMode(mode);
            settle();
            snap(name);
        }
        AppTheme::instance().setMode(AppTheme::FollowPlatform);
    }

    QQuickItem *itemInView(const QString &objectName) const
    {
        auto *view = qobject_cast<QQuickItem *>(currentView());
        return view ? test::QmlViewHost::firstNamed(view, objectName) : nullptr;
    }

    bool visibleInView(const QString &objectName) const
    {
        const QQuickItem *item = itemInView(objectName);
        return item && item->isVisible();
    }

    // The question dialog open on the window's overlay, or null.
    QObject *openQuestion() const
    {
        for (QObject *object : window()->findChildren<QObject *>())
            if (object->inherits("QQuickDialog") && object->property("opened").toBool())
                return object;
        return nullptr;
    }

    std::string ground;
};

TEST_F(FloorPlanViewsTest, ATableIsDraggedAcrossTheFloorPlan)
{
    window()->resize(1280, 800);
    Router::instance().offAll(QStringLiteral("/floor-plan"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("planTile_T6")); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("floorChip_Garden")); }));
    ASSERT_TRUE(waitUntil([&] { return !visibleInView(QStringLiteral("tablePlaceholders")); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("createButton")); }));
    QObject *editor = ControllerRegistry::instance().find(QStringLiteral("FloorPlanController"));
    ASSERT_NE(editor, nullptr);
    auto *tables = editor->property("tables").value<TableListModel *>();
    ASSERT_NE(tables, nullptr);
    const auto before = [&] {
        for (const auto &table : tables->tables())
            if (table.codeText() == u"T6")
                return table;
        return TablesModel();
    }();

    QQuickItem *tile = itemInView(QStringLiteral("planTile_T6"));
    ASSERT_NE(tile, nullptr);
    QPoint at = tile->mapToScene(QPointF(20, 30)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, at);
    for (int step = 0; step < 12; ++step) {
        at += QPoint(6, 3);
        QTest::mouseMove(window(), at);
        settle();
    }
    EXPECT_TRUE(waitUntil([&] {
        const auto moved = tables->find(before.idText());
        return moved && moved->x.value_or(0) > before.x.value_or(0) && moved->y.value_or(0) > before.y.value_or(0);
    }));
    snapBothThemes(QStringLiteral("floor-plan-mid-drag"));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, at);
    settle();
    EXPECT_TRUE(editor->property("hasUnsavedChanges").toBool());
    EXPECT_TRUE(findInView("saveButton")->property("enabled").toBool());

    // The list mode shows the same floor's tables.
    editor->setProperty("isFloorPlanView", false);
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("tableRow_T6")); }));
    snapBothThemes(QStringLiteral("floor-plan-list-mode"));
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

TEST_F(FloorPlanViewsTest, TheTablesListAndTheEditorsShowTheirRecords)
{
    window()->resize(1280, 800);
    Router::instance().offAll(QStringLiteral("/tables"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("tableRow_T12")); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("floorFilter_Garden")); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("deleteTable_0")); }));
    snapBothThemes(QStringLiteral("tables-list"));

    QObject *list = ControllerRegistry::instance().find(QStringLiteral("TablesController"));
    ASSERT_NE(list, nullptr);
    const auto *tables = list->property("tables").value<TableListModel *>();
    const auto *floors = list->property("floors").value<FloorListModel *>();
    ASSERT_TRUE(tables && floors);
    const TablesModel table = tables->tables().first();
    Router::instance().toNamed(QStringLiteral("/create-table"), table.toVariantMap());
    ASSERT_TRUE(waitUntil([&] {
        const QQuickItem *floor = itemInView(QStringLiteral("floorName"));
        return floor && floor->property("text").toString() == u"Ground";
    }));
    snapBothThemes(QStringLiteral("table-editor"));
    Router::instance().back();
    settle();

    const FloorsModel floor = floors->floors().first();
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
    const QString before = translations.language();
    translations.setLanguage(QStringLiteral("ar"));
    engine->retranslate();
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
    QMetaObject::invokeMethod(itemInView(QStringLiteral("deleteTable_0")), "clicked");
    asked("delete_table_q", "delete_table_conf", "T1");

    Router::instance().offAll(QStringLiteral("/floor-plan"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView(QStringLiteral("floorChip_Garden")); }));
    QMetaObject::invokeMethod(currentView(), "askDelete", Q_ARG(QVariant, true), Q_ARG(QVariant, QStringLiteral("Garden")),
                              Q_ARG(QVariant, QVariant()));
    asked("delete_floor_q", "delete_floor_conf", "Garden");

    translations.setLanguage(before);
    engine->retranslate();
    settle();
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

} // namespace
} // namespace orvek::test
