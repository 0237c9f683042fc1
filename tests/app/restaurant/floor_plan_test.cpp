// The floor plan editor: the canvas fit, dragging tables (with the fraction a
// slow drag carries), and Save, Cancel, Reset and floor switches against the
// real backend.
#include "floors_tables_fixture.h"

#include "restaurant/screens/floor_plan/controllers/floor_plan_controller.h"
#include "restaurant/screens/floors/controllers/floors_controller.h"
#include "restaurant/models/floor_layout.h"
#include "restaurant/screens/tables/controllers/tables_controller.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

// The id is made from the coordinates, with -1 for a missing one, so tables at different places
// get different ids without a database.
TablesModel placedTable(std::optional<qint64> x, std::optional<qint64> y, qint64 seats = 2)
{
    TablesModel table;
    table.id = QStringLiteral("t-%1-%2").arg(x.value_or(-1)).arg(y.value_or(-1));
    table.seatCount = seats;
    table.x = x;
    table.y = y;
    return table;
}

TEST(FloorPlanLayout, FitsTheTablesIntoTheCanvas)
{
    struct Case
    {
        const char *name;
        QSizeF canvas;
        QList<TablesModel> tables;
        double scale;
        QPointF offset;
    };
    // A 2-seat tile is 72 units square. At (60, 60) with scale 2 it is 144 pixels wide, so its
    // left edge belongs at (800 - 144) / 2 = 328, and the offset is 328 - 60 * 2 = 208. The wide
    // plan spans 3928 + 72 = 4000 units; 900 / 4000 is 0.225, so the floor of 0.3 applies, and
    // (900 - 1200) / 2 gives -150. The negative case has a box 272 units wide from -100: (800 -
    // 544) / 2 + 200 = 328.
    const std::vector<Case> cases = {
        {"no tables", {800, 600}, {}, 1.0, {0, 0}},
        {"one 2-seat table at (60, 60): scale 2, centred", {800, 600}, {placedTable(60, 60)}, 2.0, {208, 108}},
        {"missing coordinates count as 60", {800, 600}, {placedTable(std::nullopt, std::nullopt)}, 2.0, {208, 108}},
        {"4000 units across: never below 0.3, runs past the edges",
         {900, 600},
         {placedTable(0, 0), placedTable(3928, 128)},
         0.3,
         {-150, 270}},
        {"negative coordinates", {800, 600}, {placedTable(-100, -50), placedTable(100, 100)}, 2.0, {328, 178}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FloorLayout layout = computeTablesLayout(c.canvas, c.tables);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale);
        EXPECT_DOUBLE_EQ(layout.offset.x(), c.offset.x());
        EXPECT_DOUBLE_EQ(layout.offset.y(), c.offset.y());
    }
    // The 2-seat table's 144-pixel box is centred across the 800-pixel canvas.
    const FloorLayout one = computeTablesLayout({800, 600}, {placedTable(60, 60)});
    // A plan position becomes a canvas pixel as offset plus position times scale: 208 + 60 * 2 =
    // 328 across and 108 + 120 = 228 down.
    EXPECT_DOUBLE_EQ(one.offset.x() + 60 * one.scale, 328);
    EXPECT_DOUBLE_EQ(one.offset.y() + 60 * one.scale, 228);
}

class FloorPlan : public FloorsTablesFixture
{
protected:
    // Awaiting the floors is not enough, since the tables of the selected floor may still be
    // loading; moving a table before they are in would find nothing to move.
    void makeEditor()
    {
        editor = std::make_unique<FloorPlanController>(screenOptions());
        awaitTask(editor->fetchFloors());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !editor->isTableLoading(); }, 20000));
    }
    // Both controllers work on the fixture's store, so they have to go before the fixture takes
    // itself down.
    void TearDown() override
    {
        editor.reset();
        lists.reset();
        FloorsTablesFixture::TearDown();
    }
    // Reads the place from the shared store, which is what the canvas shows, whether saved or not.
    // The value -999 marks a table that is not loaded or a coordinate that is missing, and lies
    // well away from the places used here.
    QPoint shown(const std::string &id) const
    {
        const auto table = store->tables()->find(QString::fromStdString(id));
        return table ? QPoint(int(table->x.value_or(-999)), int(table->y.value_or(-999))) : QPoint(-999, -999);
    }
    // Reads the place from the database, so comparing it with shown tells a local move from a
    // saved one. Both coordinates must be set in the row.
    QPoint stored(const std::string &id)
    {
        const Json row = tableColumns(id);
        return {row["x"].get<int>(), row["y"].get<int>()};
    }

    std::unique_ptr<FloorPlanController> editor;
    std::unique_ptr<TablesController> lists;
};

TEST_F(FloorPlan, PointerMovesBecomeWholePlanUnitsWithoutLosingSlowDrags)
{
    struct Case
    {
        const char *name;
        double scale;
        QList<QPointF> pointerDeltas; // screen pixels, one per pointer event
        bool placed;
        QPoint expected;
    };
    // At scale 2 each one-pixel event is half a unit, and ten of them must add up to 5, giving
    // 105. Rounding every event by itself would end at 100 or 110. At scale 1.5 two steps of -3
    // pixels are -2 units each, giving 96. Places are not held at zero: 100 - 150 stays -50.
    const std::vector<Case> cases = {
        {"scale 1", 1.0, {{10, 5}}, true, {110, 105}},
        {"scale 2, one pixel at a time adds up", 2.0, QList<QPointF>(10, QPointF(1, 0)), true, {105, 100}},
        {"scale 0.5, two units per pixel", 0.5, QList<QPointF>(3, QPointF(1, 1)), true, {106, 106}},
        {"scale 1.5, backwards", 1.5, QList<QPointF>(2, QPointF(-3, -3)), true, {96, 96}},
        {"past zero stays negative", 1.0, {{-150, -120}}, true, {-50, -20}},
        {"no stored place starts at 60", 1.0, {{5, 5}}, false, {65, 65}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string table = c.placed ? seedPlaced("M", floorId, 100, 100) : seedPlaced("M", floorId, nullptr, nullptr);
        makeEditor();
        // moveTable takes plan units, so the pixel distance is divided by the scale here,
        // unrounded.
        for (const QPointF &delta : c.pointerDeltas)
            editor->moveTable(QString::fromStdString(table), delta.x() / c.scale, delta.y() / c.scale);
        editor->endMove(QString::fromStdString(table));
        EXPECT_EQ(shown(table), c.expected);
        EXPECT_TRUE(editor->hasUnsavedChanges());
        // Removed so that the next case can seed its own M and its editor loads that table alone.
        backend.sql("DELETE FROM restaurant_tables WHERE id = ?", {table});
    }
}

TEST_F(FloorPlan, AFinishedDragDropsItsFraction)
{
    const std::string table = seedPlaced("M", floorId, 100, 100);
    makeEditor();
    const QString id = QString::fromStdString(table);
    // This half unit is too small to show and is dropped by endMove. The next half therefore
    // starts from nothing and leaves the table at 100, and only the one after it completes a unit,
    // giving 101. A kept fraction would show 101 one step early.
    editor->moveTable(id, 0.5, 0);
    editor->endMove(id);
    editor->moveTable(id, 0.5, 0);
    EXPECT_EQ(shown(table), QPoint(100, 100));
    editor->moveTable(id, 0.5, 0);
    EXPECT_EQ(shown(table), QPoint(101, 100));
}

TEST_F(FloorPlan, TheCanvasFitChangesOnlyWhenTheTablesBoxDoes)
{
    // A and B span the box, and C lies inside it, so C can move without changing the fit until it
    // crosses the edge.
    seedPlaced("A", floorId, 0, 0);
    seedPlaced("B", floorId, 500, 300);
    const std::string inside = seedPlaced("C", floorId, 200, 100);
    makeEditor();
    // The canvas size is set before the spy exists, so the fit it causes is not counted.
    editor->setCanvasSize(800, 600);
    const FloorLayout expected = editor->_computeLayout({800, 600});
    EXPECT_DOUBLE_EQ(editor->planScale(), expected.scale);
    EXPECT_DOUBLE_EQ(editor->planOffsetX(), expected.offset.x());
    QSignalSpy refitted(editor.get(), &FloorPlanController::planLayoutChanged);
    // C goes to (210, 110), still between A and B, so no signal may be sent; otherwise the plan
    // would shift under the pointer during a drag.
    editor->moveTable(QString::fromStdString(inside), 10, 10);
    EXPECT_EQ(refitted.count(), 0);
    // C is now at x 1210, far right of B at 500. The box grows, and the scale has to shrink to fit
    // it into the same 800 pixels.
    editor->moveTable(QString::fromStdString(inside), 1000, 0);
    EXPECT_EQ(refitted.count(), 1);
    EXPECT_LT(editor->planScale(), expected.scale);
}

TEST_F(FloorPlan, SaveWritesThePositionsOfTheSelectedFloorOnly)
{
    const std::string terrace = seedFloor("Terrace", "2024-02-01T00:00:00.000+00:00");
    const std::string t1 = seedPlaced("T1", floorId, 100, 100);
    const std::string t2 = seedPlaced("T2", floorId, 200, 100);
    const std::string t3 = seedPlaced("T3", terrace, 300, 300);
    makeEditor();
    EXPECT_EQ(editor->selectedFloorIdText().toStdString(), floorId);
    editor->moveTable(QString::fromStdString(t1), 10, 20);
    awaitTask(editor->saveLayout());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_FALSE(editor->isSaving());
    EXPECT_EQ(stored(t1), QPoint(110, 120));
    EXPECT_EQ(stored(t2), QPoint(200, 100));
    EXPECT_EQ(stored(t3), QPoint(300, 300));
    // Saving a layout must touch only the place; the label and seats stay as they were seeded.
    const Json row = tableColumns(t1);
    EXPECT_EQ(row["label"], "T1");
    EXPECT_EQ(row["seat_count"], 2);
}

TEST_F(FloorPlan, CancelAndResetThenCancelBringBackTheStoredPlaces)
{
    const std::string t1 = seedPlaced("T1", floorId, 100, 100);
    const std::string t2 = seedPlaced("T2", floorId, 200, 150);
    makeEditor();
    editor->moveTable(QString::fromStdString(t1), 40, 40);
    awaitTask(editor->cancelChanges());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(shown(t1), QPoint(100, 100));

    // Reset moves the tables to the default spot on the screen only and counts as an unsaved
    // change, which is why cancel can still bring back each table's own place.
    editor->resetAllTablePositions();
    EXPECT_TRUE(editor->hasUnsavedChanges());
    EXPECT_EQ(shown(t1), QPoint(60, 60));
    EXPECT_EQ(shown(t2), QPoint(60, 60));
    awaitTask(editor->cancelChanges());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(shown(t1), QPoint(100, 100));
    EXPECT_EQ(shown(t2), QPoint(200, 150));
    EXPECT_EQ(stored(t2), QPoint(200, 150));
}

TEST_F(FloorPlan, AnotherFloorWithUnsavedMovesAsksAndKeepsTheFloor)
{
    const std::string terrace = seedFloor("Terrace", "2024-02-01T00:00:00.000+00:00");
    const std::string t1 = seedPlaced("T1", floorId, 100, 100);
    seedPlaced("T3", terrace, 300, 300);
    makeEditor();
    QSignalSpy asked(editor.get(), &FloorPlanController::saveChangesAsked);
    editor->moveTable(QString::fromStdString(t1), 5, 0);

    editor->selectFloor(QString::fromStdString(floorId)); // the selected one: nothing
    EXPECT_EQ(asked.count(), 0);
    // The editor only asks through the signal and stays where it is. Switching at once would lose
    // the unsaved move.
    editor->selectFloor(QString::fromStdString(terrace));
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(editor->selectedFloorIdText().toStdString(), floorId);

    // "Save": written, and the floor is still the first one.
    awaitTask(editor->saveLayout());
    EXPECT_EQ(stored(t1), QPoint(105, 100));
    EXPECT_EQ(editor->selectedFloorIdText().toStdString(), floorId);
    // Now the tap switches.
    editor->selectFloor(QString::fromStdString(terrace));
    // Both floors hold exactly one table, so the count alone does not prove the switch; the code
    // checked next does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isTableLoading() && store->tables()->rowCount() == 1; }, 20000));
    EXPECT_EQ(store->tables()->tables().first().codeText(), "T3");
}

TEST_F(FloorPlan, AnUpdateRefusedForWantOfAGrantKeepsTheChangesAndSaysSo)
{
    const std::string t1 = seedPlaced("T1", floorId, 100, 100);
    // The grants are cut down before the editor opens. Loading and moving still work, and only the
    // write is refused.
    actAsMemberGranted({"pos.sale"});
    makeEditor();
    editor->moveTable(QString::fromStdString(t1), 30, 0);
    awaitTask(editor->saveLayout());
    EXPECT_TRUE(editor->hasUnsavedChanges());
    EXPECT_FALSE(editor->isSaving());
    EXPECT_TRUE(toasted("Some table positions could not be saved."));
    EXPECT_EQ(stored(t1), QPoint(100, 100));

    // With the floor plan's own grant the same save goes through.
    actAsMemberGranted({"floor_plan.edit"});
    // The move is not repeated. The unsaved place 130 was kept through the refusal, so the same
    // editor can simply save again.
    awaitTask(editor->saveLayout());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(stored(t1), QPoint(130, 100));
}

TEST_F(FloorPlan, AMoveDuringASaveKeepsTheChangesUnsaved)
{
    const std::string t1 = seedPlaced("T1", floorId, 100, 100);
    const std::string t2 = seedPlaced("T2", floorId, 200, 100);
    makeEditor();
    editor->moveTable(QString::fromStdString(t1), 1, 0);
    auto saving = editor->saveLayout(); // suspended on its first write
    ASSERT_TRUE(editor->isSaving());
    // The save began before this move, so when it ends it must not mark the layout as saved. If it
    // did, the new place of T2 could be lost without a question.
    editor->moveTable(QString::fromStdString(t2), 1, 0);
    awaitTask(std::move(saving));
    EXPECT_FALSE(editor->isSaving());
    EXPECT_TRUE(editor->hasUnsavedChanges());
    // A second save picks up the late move and clears the mark.
    awaitTask(editor->saveLayout());
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_EQ(stored(t2), QPoint(201, 100));
}

TEST_F(FloorPlan, TheListModesFloorChoiceIsTheCanvasFloor)
{
    const std::string terrace = seedFloor("Terrace", "2024-02-01T00:00:00.000+00:00");
    seedPlaced("T1", floorId, 100, 100);
    seedPlaced("T3", terrace, 300, 300);
    makeEditor();
    lists = std::make_unique<TablesController>(screenOptions());
    // The floor is chosen in the other controller. Both share one store, so the canvas has to
    // follow without a call of its own.
    lists->setFloor(QString::fromStdString(terrace));
    // The first floor also shows one table, so the wait looks for the code T3 as well; the count
    // would be met before the switch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isTableLoading() && store->tables()->rowCount() == 1
                                             && store->tables()->tables().first().codeText() == u"T3"; },
                                20000));
    EXPECT_EQ(editor->selectedFloorIdText().toStdString(), terrace);
    EXPECT_EQ(editor->selectedFloorName(), "Terrace");
    EXPECT_EQ(lists->tables()->rowCount(), 1);
}

TEST_F(FloorPlan, DeletesTheBackendRefusesSayWhyAndReload)
{
    const std::string table = seedPlaced("T1", floorId, 100, 100, 2, "occupied");
    makeEditor();
    // A copy, so that the reload after the refused delete cannot change the model while the task
    // still uses it.
    FloorsModel ground = store->floors()->floors().first();
    awaitTask(editor->deleteFloor(ground));
    EXPECT_TRUE(toasted("This floor still has tables."));
    EXPECT_EQ(store->floors()->rowCount(), 1);
    // The table is looked up again after the first refusal, which also relies on the list having
    // been filled again by then.
    awaitTask(editor->deleteTable(*store->tables()->find(QString::fromStdString(table))));
    EXPECT_TRUE(toasted("This table has an open order."));
    EXPECT_EQ(store->tables()->rowCount(), 1);
}

TEST_F(FloorPlan, LeavingReturnsTrueOnceAndForgetsTheFloor)
{
    makeEditor();
    EXPECT_EQ(editor->selectedFloorIdText().toStdString(), floorId);
    // Two calls, as from a double tap, may give only one answer; a second would close another
    // screen.
    editor->leave();
    editor->leave();
    EXPECT_EQ(closedWith, QVariantList{true});
    // The store outlives the editor, so the chosen floor has to be cleared there.
    editor->onClose();
    EXPECT_FALSE(store->selectedFloorId().has_value());
}

TEST_F(FloorPlan, CreatingATableOpensTheEditorOnTheSelectedFloor)
{
    makeEditor();
    // Set beforehand, because the call below waits for the opened screen's answer. True is also
    // what the table editor answers after a save.
    routeAnswer = true;
    awaitTask(editor->goToCreateTable());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, "/create-table");
    // The argument is the bare floor id, the form in which the table editor takes its starting
    // floor.
    EXPECT_EQ(opened[0].second.toString().toStdString(), floorId);
}

} // namespace
