// The table editor against the real backend: its checks, creating, editing
// (the place on the plan kept), a taken code, the floor it starts on, and the
// refusals that keep it open.
#include "floors_tables_fixture.h"

#include "restaurant/screens/create_table/controllers/create_table_controller.h"
#include "restaurant/models/table_size_class.h"

using namespace orvek;
using namespace orvek::test;

namespace {

class TableEditor : public FloorsTablesFixture
{
protected:
    void TearDown() override
    {
        editor.reset();
        FloorsTablesFixture::TearDown();
    }
    // The floors arrive some time after onInit, so this waits up to 20 seconds for at least one
    // row. A test with several floors has to wait for the rest itself. A timeout ends only this
    // helper, not the calling test, and answers recorded earlier are not cleared.
    void open(QVariant argument = {})
    {
        editor = std::make_unique<CreateTableController>(screenOptions(argument));
        editor->onInit();
        ASSERT_TRUE(QTest::qWaitFor([this] { return editor->floors()->rowCount() > 0; }, 20000));
    }
    // All values go in as typed, without trimming or parsing, so the checks in submit see the raw
    // text. An empty floor id stands for no choice.
    void fill(const QString &label, const QString &code, const QString &seats, const std::string &floor)
    {
        editor->setLabel(label);
        editor->setCode(code);
        editor->setSeatCount(seats);
        editor->selectFloor(QString::fromStdString(floor));
    }
    // Counts in the database rather than in the editor, and for the member's own store only, so
    // tables seeded in another store do not disturb it.
    int tableCount()
    {
        return backend.sql("SELECT count(*) AS n FROM restaurant_tables WHERE store_id = ?", {member.storeId})
            .front()["n"]
            .get<int>();
    }

    std::unique_ptr<CreateTableController> editor;
};

TEST_F(TableEditor, ChecksTheFieldsBeforeWriting)
{
    // Each case spoils one field and lists the messages of all four, so a check that spills over
    // to a neighbouring field fails too.
    struct Case
    {
        const char *name;
        QString label, code, seats;
        bool withFloor;
        QString labelMessage, codeMessage, floorMessage, seatMessage;
    };
    // A null QString compares equal to an empty one, so this matches a field without a message
    // either way.
    const QString none;
    const QString badSeats = QStringLiteral("Enter a valid number");
    // An empty seat count has its own message, while zero, negative numbers, letters and
    // 99999999999 share another. The last is all digits but far above 2147483647, the largest
    // 32-bit integer, so a check for digits alone would let it through.
    const std::vector<Case> cases = {
        {"no seats", "Window", "W1", "", true, none, none, none, "Seat Count cannot be empty"},
        {"zero seats", "Window", "W1", "0", true, none, none, none, badSeats},
        {"negative seats", "Window", "W1", "-3", true, none, none, none, badSeats},
        {"letters", "Window", "W1", "abc", true, none, none, none, badSeats},
        {"too many seats", "Window", "W1", "99999999999", true, none, none, none, badSeats},
        {"blank name", "   ", "W1", "4", true, "Name cannot be empty", none, none, none},
        {"blank code", "Window", "  ", "4", true, none, "Code cannot be empty", none, none},
        {"no floor", "Window", "W1", "4", false, none, none, "Floor cannot be empty", none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, so no message is left over from the one before.
        open();
        fill(c.label, c.code, c.seats, c.withFloor ? floorId : std::string());
        awaitTask(editor->submit());
        EXPECT_EQ(editor->labelMessage(), c.labelMessage);
        EXPECT_EQ(editor->codeMessage(), c.codeMessage);
        EXPECT_EQ(editor->floorMessage(), c.floorMessage);
        EXPECT_EQ(editor->seatMessage(), c.seatMessage);
        // No case may write, so the count stays at zero over the whole loop; one row slipping
        // through would fail the later cases as well.
        EXPECT_EQ(tableCount(), 0);
        EXPECT_TRUE(closedWith.isEmpty());
    }
}

TEST_F(TableEditor, CreatesATableWithTrimmedTexts)
{
    open();
    fill(" Window ", " W1 ", "4", floorId);
    awaitTask(editor->submit());
    EXPECT_EQ(closedWith, QVariantList{true});
    // The row is read with SQL, so the trimming has to have happened before the write and not just
    // in what the editor shows. The seat text 4 arrives as a number.
    const auto rows = backend.sql("SELECT label, code, seat_count, floor_id, status, is_active FROM restaurant_tables "
                                  "WHERE store_id = ?",
                                  {member.storeId});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["label"], "Window");
    EXPECT_EQ(rows[0]["code"], "W1");
    EXPECT_EQ(rows[0]["seat_count"], 4);
    EXPECT_EQ(rows[0]["floor_id"], floorId);
    EXPECT_EQ(rows[0]["status"], "free");
}

// New tables used to land on the one default spot, each hiding the last; each now takes
// a spot clear of the tables on its own floor (a table elsewhere is no obstacle).
TEST_F(TableEditor, NewTablesStandApartFromTheTablesOnTheirFloor)
{
    seedPlaced("OLD", floorId, nullptr, nullptr, 4); // drawn at the default spot
    // The upstairs table stands at (300, 60), close to the (264, 60) expected for N1. If tables of
    // other floors counted as obstacles, N1 would be pushed further along.
    const std::string upstairs = seedFloor("Upstairs", "2024-01-02T00:00:00Z");
    seedPlaced("UP", upstairs, 300, 60, 2);
    for (const char *code : {"N1", "N2", "N3"}) {
        open();
        fill(QString::fromLatin1(code), QString::fromLatin1(code), "6", floorId);
        awaitTask(editor->submit());
        // Each editor is dropped once it has saved, so N2 and N3 cannot lean on anything the
        // previous editor held when they look for a clear spot.
        editor.reset();
    }
    const auto rows = backend.sql("SELECT code, x, y, seat_count FROM restaurant_tables WHERE floor_id = ? ORDER BY code",
                                  {floorId});
    ASSERT_EQ(rows.size(), 4u);
    QList<QRectF> tiles;
    for (const auto &row : rows) {
        SCOPED_TRACE(row["code"].get<std::string>());
        // A missing coordinate counts as 60, the default spot at which OLD is drawn; N1 would
        // otherwise be free to cover it unnoticed.
        const qreal x = row["x"].is_null() ? 60 : row["x"].get<double>();
        const qreal y = row["y"].is_null() ? 60 : row["y"].get<double>();
        const QRectF tile(QPointF(x, y), tableTileSize(row["seat_count"].get<qint64>()));
        // Each tile is compared with those before it, which covers all six pairs of the four
        // tables. Tiles that merely share an edge do not intersect.
        for (const QRectF &other : tiles)
            EXPECT_FALSE(tile.intersects(other)) << tile.x() << "," << tile.y();
        tiles.append(tile);
    }
    // The codes sort as N1, N2, N3, OLD, so row 0 is the first table created. Its x of 264 lies
    // 204 units right of OLD at 60, on the same line.
    EXPECT_EQ(rows[0]["code"], "N1");
    EXPECT_EQ(rows[0]["x"], 264) << "the first spot right of the table at the default one";
    EXPECT_EQ(rows[0]["y"], 60);
}

TEST_F(TableEditor, EditingKeepsThePlaceOnThePlan)
{
    const std::string id = seedPlaced("T1", floorId, 140, 90, 4);
    // Read through the service, so the editor is opened with a table as the client holds it, place
    // included.
    const auto tables = awaitTask(TablesServices(*client).getTables());
    ASSERT_TRUE(tables && tables->size() == 1);
    open(tables->first().toVariantMap());
    EXPECT_TRUE(editor->isEditing());
    EXPECT_EQ(editor->label(), "T1");
    EXPECT_EQ(editor->seatCount(), "4");
    EXPECT_EQ(editor->selectedFloorName(), "Ground");
    editor->setLabel(QStringLiteral("Terrace 1"));
    editor->setSeatCount(QStringLiteral("6"));
    awaitTask(editor->submit());
    EXPECT_EQ(closedWith, QVariantList{true});
    const Json row = tableColumns(id);
    EXPECT_EQ(row["label"], "Terrace 1");
    EXPECT_EQ(row["seat_count"], 6);
    // The test never sets a place. Both coordinates have to travel from the opening argument
    // through the save, or an edit of the name would move the table on the plan.
    EXPECT_EQ(row["x"], 140);
    EXPECT_EQ(row["y"], 90);
}

TEST_F(TableEditor, ACodeTakenInTheStoreIsToldAtTheCodeField)
{
    seedPlaced("T1", floorId, 100, 100);
    // The same code in another store is no clash.
    const auto elsewhere = backend.createStoreWithMember("Other Shop");
    // Written with SQL because the editor only acts for the signed-in member's store. The fixed
    // floor id lets the table row below refer to it.
    backend.sql("INSERT INTO restaurant_floors (id, store_id, name) VALUES ('f0000000-0000-4000-8000-000000000001', ?, 'X')",
                {elsewhere.storeId});
    backend.sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code) VALUES "
                "('a0000000-0000-4000-8000-000000000001', ?, 'f0000000-0000-4000-8000-000000000001', 'T9')",
                {elsewhere.storeId});

    open();
    fill("Bar", "T1", "2", floorId);
    awaitTask(editor->submit());
    EXPECT_EQ(editor->codeMessage(), "This table code is already in use.");
    EXPECT_TRUE(closedWith.isEmpty());
    EXPECT_FALSE(editor->isSaving());
    // Typing clears the stored answer; the field keeps its message until the next press.
    editor->setCode(QStringLiteral("T9"));
    EXPECT_FALSE(editor->codeError().has_value());
    EXPECT_EQ(editor->codeMessage(), "This table code is already in use.");
    // Submitting checks the code afresh, which clears the old message. T9 is accepted although the
    // other store uses it, so codes need to be unique only within one store.
    awaitTask(editor->submit());
    EXPECT_EQ(editor->codeMessage(), "");
    EXPECT_EQ(closedWith, QVariantList{true});
}

TEST_F(TableEditor, StartsOnTheFloorItWasGiven)
{
    const std::string terrace = seedFloor("Terrace", "2024-02-01T00:00:00.000+00:00");
    // Built by hand because open would wait for the floors, and the empty name before they arrive
    // could no longer be seen. A plain text argument is the id of the floor to start on, while a
    // map carries a table to edit.
    editor = std::make_unique<CreateTableController>(screenOptions(QString::fromStdString(terrace)));
    editor->onInit();
    EXPECT_EQ(editor->selectedFloorName(), ""); // "Select Floor" until the floors are in
    // Waits for both floors, the fixture's and Terrace, since the name can only be found once its
    // floor is in the list.
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor->floors()->rowCount() == 2; }, 20000));
    EXPECT_EQ(editor->selectedFloorName(), "Terrace");
    fill("Patio", "P1", "2", terrace);
    awaitTask(editor->submit());
    EXPECT_EQ(closedWith, QVariantList{true});
}

TEST_F(TableEditor, ATableWhoseFloorIsGoneOpensWithoutAFloorName)
{
    // This table exists only in memory and names a floor id that no row has. It has no label, so
    // the floor's name and message are all that is looked at.
    TablesModel table;
    table.id = QStringLiteral("a0000000-0000-4000-8000-0000000000aa");
    table.code = QStringLiteral("Z1");
    table.floorId = QStringLiteral("f0000000-0000-4000-8000-0000000000ff");
    table.seatCount = 2;
    open(table.toVariantMap());
    EXPECT_EQ(editor->selectedFloorName(), "");
    awaitTask(editor->submit());
    // The floor check passes: the id is there, only its floor is not.
    EXPECT_EQ(editor->floorMessage(), "");
}

TEST_F(TableEditor, AnExpiredSignInKeepsTheEditorOpen)
{
    open();
    // Done after open, so that the floors load while the membership is still active and only the
    // save is refused.
    backend.sql("UPDATE store_members SET is_active = 0 WHERE id = ?", {member.memberId});
    fill("Window", "W1", "4", floorId);
    awaitTask(editor->submit());
    EXPECT_TRUE(closedWith.isEmpty());
    EXPECT_TRUE(toasted("Your sign-in has expired. Please sign in again."))
        << Messenger::instance().history().join('|').toStdString();
    EXPECT_EQ(tableCount(), 0);
}

TEST_F(TableEditor, OtherRefusalsSayWhatTheBackendSaid)
{
    actAsMemberGranted({"restaurant.table.view"});
    open();
    fill("Window", "W1", "4", floorId);
    awaitTask(editor->submit());
    EXPECT_TRUE(closedWith.isEmpty());
    // The history is checked for emptiness first, because last must not be called on an empty
    // list. An empty text then fails the checks below with a readable message.
    const QString shown = Messenger::instance().history().isEmpty() ? QString() : Messenger::instance().history().last();
    EXPECT_TRUE(shown.startsWith("Could not save the table: ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("\"Restaurant tables: create\"")) << shown.toStdString();
    // Only a taken code belongs at the code field; a missing grant is told as a message and must
    // leave the field alone.
    EXPECT_EQ(editor->codeMessage(), "");
}

TEST_F(TableEditor, PressesWhileSavingAreIgnored)
{
    open();
    fill("Window", "W1", "4", floorId);
    // The task starts running at the call and goes on until it first has to wait, so the editor is
    // already saving when this returns. Keeping the task instead of awaiting it leaves room for
    // the second press.
    auto first = editor->submit();
    ASSERT_TRUE(editor->isSaving());
    awaitTask(editor->submit());
    // The first save is finished only now; a task can be moved but not copied. One row and one
    // answer show that the second press neither wrote nor closed anything.
    awaitTask(std::move(first));
    EXPECT_EQ(tableCount(), 1);
    EXPECT_EQ(closedWith, QVariantList{true});
}

TEST_F(TableEditor, TheFloorSearchIgnoresCase)
{
    seedFloor("Roof Terrace", "2024-02-01T00:00:00.000+00:00");
    open();
    // open returns as soon as any floor is there, so the second one is waited for before
    // filtering.
    ASSERT_TRUE(QTest::qWaitFor([this] { return editor->floors()->rowCount() == 2; }, 20000));
    // The text matches in the middle of Roof Terrace, not just at the start of a name.
    editor->filterFloors(QStringLiteral("TERR"));
    ASSERT_EQ(editor->filteredFloors()->rowCount(), 1);
    EXPECT_EQ(editor->filteredFloors()->floors().first().nameText(), "Roof Terrace");
    // An empty search brings back the full list.
    editor->filterFloors(QString());
    EXPECT_EQ(editor->filteredFloors()->rowCount(), 2);
}

} // namespace
