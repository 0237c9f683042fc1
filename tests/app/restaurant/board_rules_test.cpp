// The board's rules without a backend: how a floor's tables are fitted into
// the canvas, how big each tile is, and which statuses a person may set.
#include "core/translations/app_translations.h"
#include "restaurant/models/floor_layout.h"
#include "restaurant/models/floor_list_model.h"
#include "restaurant/models/table_size_class.h"
#include "restaurant/models/table_status.h"
#include "restaurant/models/tables_model.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvek;

namespace {

// The rectangle a table covers on the plan: its position as the top left corner and the tile size
// its seats give.
QRectF planRect(double x, double y, std::optional<qint64> seats)
{
    return QRectF(QPointF(x, y), tableTileSize(seats));
}

TEST(FloorLayout, FitsTheTablesIntoTheCanvas)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *name;
        QSizeF canvas;
        QList<QRectF> tables;
        double scale;
        QPointF offset; // NaN: not checked
    };
    // A margin of 12 is kept on each side. The far apart tables span 1000 + 180 = 1180, so the
    // scale is (400 - 24) / 1180, the height needing less shrinking. The single tile would fit at
    // 276 / 72, about 3.8, and is held at 2; the crowded floor would need about 0.015 and is held
    // at 0.3.
    const std::vector<Case> cases = {
        {"no tables", {400, 300}, {}, 1.0, {0, 0}},
        {"one small table, clamped to 2", {400, 300}, {planRect(60, 60, 2)}, 2.0, {8, -42}},
        {"far apart, not clamped", {400, 300}, {planRect(0, 0, 2), planRect(1000, 500, 10)}, 376.0 / 1180.0,
         {12, nan}},
        {"crowded floor, clamped to 0.3", {100, 100}, {planRect(0, 0, 2), planRect(5000, 5000, 2)}, 0.3, {nan, nan}},
        {"canvas not measured", {inf, nan}, {planRect(60, 60, 2)}, 0.3, {nan, nan}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FloorLayout layout = computeFloorLayout(c.canvas, c.tables);
        EXPECT_NEAR(layout.scale, c.scale, 1e-4);
        // The marker has to be tested with isnan, as a NaN expectation would never be near any
        // value.
        if (!std::isnan(c.offset.x())) {
            EXPECT_NEAR(layout.offset.x(), c.offset.x(), 1e-4);
        }
        if (!std::isnan(c.offset.y())) {
            EXPECT_NEAR(layout.offset.y(), c.offset.y(), 1e-4);
        }
        // Checked for all cases, also where the value itself is not: an infinite or NaN canvas
        // must not leak into the offset, or the tiles would have no place to be drawn.
        EXPECT_TRUE(std::isfinite(layout.offset.x()) && std::isfinite(layout.offset.y()));
    }
    // The tile of the single table stands at (128, 78) and is 144 wide once scaled.
    const FloorLayout one = computeFloorLayout({400, 300}, {planRect(60, 60, 2)});
    // A plan point lands at offset + point * scale, here 8 + 60 * 2 = 128 and -42 + 60 * 2 = 78.
    // That centres the tile, since (400 - 144) / 2 = 128 and (300 - 144) / 2 = 78.
    EXPECT_DOUBLE_EQ(one.offset.x() + 60 * one.scale, 128);
    EXPECT_DOUBLE_EQ(one.offset.y() + 60 * one.scale, 78);
    EXPECT_DOUBLE_EQ(72 * one.scale, 144);
}

TEST(TableTile, ANewTableTakesTheFirstSpotClearOfTheOthers)
{
    const auto placed = [](std::optional<qint64> x, std::optional<qint64> y, qint64 seats) {
        TablesModel table;
        table.x = x;
        table.y = y;
        table.seatCount = seats;
        return table;
    };
    struct Case
    {
        const char *name;
        QList<TablesModel> onFloor;
        qint64 seats;
        QPoint spot;
    };
    // Spots are tried from (60, 60) in steps of 204 to the right, and after five columns 120
    // further down: 204 and 120 are the largest tile, 180 by 96, plus 24. A table without a
    // position counts as standing at the start spot. The one at x 150 blocks that spot too: a tile
    // from 60 to 132 would leave a gap of just 18.
    const std::vector<Case> cases = {
        {"an empty floor", {}, 4, {60, 60}},
        {"one table without a position", {placed(std::nullopt, std::nullopt, 2)}, 4, {264, 60}},
        {"a table moved away from the start", {placed(600, 400, 2)}, 4, {60, 60}},
        {"a gap between two tables is used", {placed(60, 60, 2), placed(468, 60, 2)}, 2, {264, 60}},
        {"too near to the start spot for a gap", {placed(150, 60, 2)}, 2, {264, 60}},
        {"a full first row goes on below",
         {placed(60, 60, 2), placed(264, 60, 2), placed(468, 60, 2), placed(672, 60, 2), placed(876, 60, 2)},
         10,
         {60, 180}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(freePlanSpot(c.onFloor, c.seats), c.spot);
    }
}

TEST(TableTile, SizeFollowsTheSeatCount)
{
    // Takes both ends of each size step, so a shifted boundary shows up: 2 and 3 seats differ, 3
    // and 4 do not. A missing count gets the smallest tile, and from 9 seats on the size stops
    // growing.
    const std::vector<std::pair<std::optional<qint64>, QSizeF>> cases = {
        {std::nullopt, {72, 72}}, {1, {72, 72}},   {2, {72, 72}},   {3, {96, 72}},  {4, {96, 72}},
        {5, {120, 80}},           {6, {120, 80}},  {7, {150, 88}},  {8, {150, 88}}, {9, {180, 96}},
        {40, {180, 96}},
    };
    for (const auto &[seats, size] : cases) {
        SCOPED_TRACE(seats ? std::to_string(*seats) : std::string("none"));
        EXPECT_EQ(tableTileSize(seats), size);
    }
    TablesModel unplaced;
    // A table without coordinates is given the start spot, the same place from which freePlanSpot
    // begins its search.
    EXPECT_EQ(tablePlanPosition(unplaced), QPointF(60, 60));
    EXPECT_EQ(unplaced.seats(), 0);
    // The fallback name is the English word, so this line relies on the language being English;
    // tests that change it have to set it back.
    EXPECT_EQ(unplaced.shownName(), "Table");
}

// A table without a label or code, and a floor without a name, go by the words of the
// screens' language, the floor's place in its digits.
TEST(TableNames, UnnamedTablesAndFloorsReadInTheScreensLanguage)
{
    // Both names are read while Arabic is in force and compared after English is back, so the
    // expectations run with the shared language already restored.
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    const QString table = TablesModel().shownName();
    FloorListModel floors;
    // One floor with no fields set: its index 0 is shown as place 1, written with the Arabic
    // digit.
    floors.setFloors({FloorsModel{}});
    const QString floor = floors.data(floors.index(0), FloorListModel::ShownNameRole).toString();
    AppTranslations::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(table, QString::fromUtf8("الطاولة"));
    EXPECT_EQ(floor, QString::fromUtf8("الطابق ١"));
}

TEST(TableStatus, ManualTargetsByCurrentStatus)
{
    using S = TableStatus;
    // Case is ignored when the text is read. The current status is never among its own targets,
    // and occupied, locked, unknown, empty and missing texts allow none, so a person cannot
    // overrule those by hand. The order of the targets is compared too.
    const std::vector<std::pair<std::optional<QString>, QList<S>>> cases = {
        {QStringLiteral("free"), {S::reserved, S::cleaning}},
        {QStringLiteral("FREE"), {S::reserved, S::cleaning}},
        {QStringLiteral("Cleaning"), {S::free, S::reserved}},
        {QStringLiteral("reserved"), {S::free, S::cleaning}},
        {QStringLiteral("locked"), {}},
        {QStringLiteral("occupied"), {}},
        {QStringLiteral("busy"), {}},
        {QString(), {}},
        {std::nullopt, {}},
    };
    for (const auto &[text, targets] : cases) {
        SCOPED_TRACE(text.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(allowedStatusTargets(parseTableStatus(text)), targets);
    }
    EXPECT_EQ(tableStatusDebugText(S::cleaning), "TableStatus.cleaning");
}

TEST(TablesModel, ReadsStrictlyAndWritesEveryKey)
{
    // A row with all 19 keys, several of them null, and a nested status_note.
    const Json row = Json::parse(R"({"id":"t1","store_id":"s","floor_id":"f","code":"T1","label":null,
        "seat_count":4,"is_active":true,"status":"free","status_note":{"n":1},"occupied_since":null,
        "locked_by_member_id":"m1","lock_until":null,"x":10,"y":20,"w":null,"h":null,"rotation":90,
        "created_at":"2024-05-01T10:00:00.000+00:00","updated_at":null})");
    const TablesModel table = TablesModel::fromJson(row);
    // The label is null, so the name shown falls back to the code.
    EXPECT_EQ(table.shownName(), "T1");
    EXPECT_EQ(table.lockOwner(), "m1");
    // All 19 keys are written, the null ones included, so absent values are not dropped from the
    // object.
    EXPECT_EQ(table.toJson().size(), 19u);
    EXPECT_EQ(table.toJson()["status_note"], row["status_note"]);
    // Passing through a variant map must lose nothing. The dumped texts are compared, so the order
    // of the keys and the kind of each number count as well.
    EXPECT_EQ(TablesModel::fromVariant(table.toVariantMap()).toJson().dump(), table.toJson().dump());

    Json real = row;
    // 60.0 is a floating number in JSON and is refused although it is whole, while the integer 10
    // above was accepted.
    real["x"] = 60.0;
    EXPECT_THROW(TablesModel::fromJson(real), ModelFormatError);
}

} // namespace
