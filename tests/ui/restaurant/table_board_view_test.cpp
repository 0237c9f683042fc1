// The table board and the restaurant settings in the application's shell over
// a real backend: three floors, a table of every status, one held by another
// member. With ORVEK_SCREENSHOT_DIR set, the board is also saved there at a
// desktop and a phone size, light and dark (run under Xvfb with
// QT_QPA_PLATFORM=xcb to see the real rendering).
#include "ui/restaurant/restaurant_view_fixture.h"

#include "restaurant/models/floor_list_model.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/utils/date_time_utils.h"
#include "core/storages/secure_storage.h"
#include "core/utils/themes/theme.h"
#include "support/await_task.h"
#include "support/member_session.h"
#include "support/qml_view_host.h"
#include "support/untranslated_texts.h"

#include <QDir>
#include <QQuickItem>
#include <algorithm>

namespace orvek::test {
namespace {

class TableBoardViewTest : public RestaurantViewFixture
{
protected:
    void SetUp() override
    {
        RestaurantViewFixture::SetUp();
        awaitTask(SecureStorage::saveMemberId(QString::fromStdString(shop.memberId)));
        openMemberSession(BackendClient::instance(), shop, true);
        const auto waiter = backend->addMember(shop);
        const std::string floor = seedThreeFloors().front();
        struct Seat { const char *label; int seats; const char *status; bool other; int x, y; };
        const Seat tables[] = {
            {"T1", 2, "free", false, 40, 40},     {"T2", 4, "occupied", false, 200, 40},
            {"T3", 6, "reserved", false, 380, 40}, {"T4", 8, "cleaning", false, 40, 220},
            {"T5", 10, "locked", true, 240, 220},  {"Bar", 3, "locked", false, 460, 220},
        };
        for (const auto &t : tables)
            backend->sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, status, "
                         "locked_by_member_id, x, y) VALUES (lower(hex(randomblob(4))) || '-0000-4000-8000-' || "
                         "lower(hex(randomblob(6))), ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         {shop.storeId, floor, t.label, t.label, t.seats, t.status,
                          t.other ? Json(waiter.memberId) : (std::string(t.status) == "locked" ? Json(shop.memberId) : Json()),
                          t.x, t.y});
    }

    // Tiles and chips are delegates: the item tree holds them, the object tree does not.
    QQuickItem *itemInView(const char *objectName) const
    {
        auto *view = qobject_cast<QQuickItem *>(currentView());
        return view ? test::QmlViewHost::firstNamed(view, QString::fromLatin1(objectName)) : nullptr;
    }

    bool visibleInView(const char *objectName) const
    {
        const QQuickItem *item = itemInView(objectName);
        return item && item->isVisible();
    }
};

TEST_F(TableBoardViewTest, TheBoardShowsFloorsTablesAndLocks)
{
    Router::instance().offAll(QStringLiteral("/restaurant"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView("tableTile_T5"); }));
    ASSERT_TRUE(waitUntil([&] { return visibleInView("floorChip_Garden"); }));
    ASSERT_TRUE(waitUntil([&] { return !visibleInView("tablePlaceholders"); }));
    // Held by another member: a lock instead of the seats.
    const QQuickItem *held = itemInView("tableTile_T5");
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->property("heldByAnother").toBool());
    const QQuickItem *ours = itemInView("tableTile_Bar");
    ASSERT_NE(ours, nullptr);
    EXPECT_FALSE(ours->property("heldByAnother").toBool());

    for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
        window()->resize(size);
        for (AppTheme::Mode mode : {AppTheme::Light, AppTheme::Dark}) {
            AppTheme::instance().setMode(mode);
            settle();
            snap(QStringLiteral("board-%1x%2").arg(size.width()).arg(size.height()));
        }
    }
    AppTheme::instance().setMode(AppTheme::FollowPlatform);
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

// The texts drawn under an item that write a digit other than the screens' own.
QStringList textsInOtherDigits(const QQuickItem *item, QChar zero)
{
    QStringList found;
    if (!item->isVisible())
        return found;
    const QString text = item->property("text").toString();
    if (std::any_of(text.begin(), text.end(), [zero](QChar c) { return c.isDigit() && c.unicode() - c.digitValue() != zero.unicode(); }))
        found << text;
    for (const QQuickItem *child : item->childItems())
        found << textsInOtherDigits(child, zero);
    return found;
}

// In Arabic the seats on the tiles are counted in the screens' digits, as every other
// figure is; the tables' own names ("T1") are as the owner wrote them.
TEST_F(TableBoardViewTest, TheSeatsAreCountedInTheScreensDigits)
{
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    Router::instance().offAll(QStringLiteral("/restaurant"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView("tableTile_T4"); }));
    const QQuickItem *tile = itemInView("tableTile_T4");
    ASSERT_NE(tile, nullptr);
    const QQuickItem *pill = test::QmlViewHost::firstNamed(const_cast<QQuickItem *>(tile), QStringLiteral("seatPill"));
    ASSERT_NE(pill, nullptr);
    const QString zero = shownFigure(QStringLiteral("0"));
    ASSERT_EQ(zero.size(), 1);
    EXPECT_NE(zero, QStringLiteral("0")) << "Arabic screens write Arabic-Indic digits here";
    EXPECT_TRUE(textsInOtherDigits(pill, zero.front()).isEmpty()) << textsInOtherDigits(pill, zero.front()).join(u' ').toStdString();
    EXPECT_TRUE(showsText(pill, shownFigure(QStringLiteral("8"))));
}

TEST_F(TableBoardViewTest, AFloorWithoutTablesSaysSo)
{
    Router::instance().offAll(QStringLiteral("/restaurant"));
    settle();
    ASSERT_TRUE(waitUntil([&] { return visibleInView("floorChip_Terrace"); }));
    auto *board = ControllerRegistry::instance().find(QStringLiteral("RestaurantController"));
    ASSERT_NE(board, nullptr);
    const auto *floors = board->property("floors").value<FloorListModel *>();
    ASSERT_NE(floors, nullptr);
    QString terrace;
    for (const auto &floor : floors->floors())
        if (floor.nameText() == u"Terrace")
            terrace = floor.idText();
    QMetaObject::invokeMethod(board, "selectFloor", Q_ARG(QString, terrace));
    // Loaded, and the placeholders faded out: the picture is taken once they are gone.
    ASSERT_TRUE(waitUntil([&] {
        return visibleInView("noTables") && !board->property("isTableLoading").toBool()
               && !visibleInView("tablePlaceholders");
    }));
    snap(QStringLiteral("board-empty-floor"));
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

} // namespace
} // namespace orvek::test
