// A page takes presses from the moment it shows: its back arrow works while the page
// is still fading in.
#include "core/router.h"
#include "ui/signin/shell_fixture.h"

#include <QQuickItem>
#include <QTest>

namespace orvek::test {
namespace {

using RouteEntry = ShellFixture;

TEST_F(RouteEntry, BackArrowWorksWhileThePageFadesIn)
{
    window()->resize(1280, 728);
    Router::instance().offAll("/register");
    settle();
    Router::instance().push("/localisation");
    QCoreApplication::processEvents();
    auto *page = qobject_cast<QQuickItem *>(currentView());
    ASSERT_NE(page, nullptr);
    auto *back = qobject_cast<QQuickItem *>(findInView("backButton"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(waitUntil([&] { return back->isVisible() && back->width() > 0; }));
    ASSERT_LT(page->opacity(), 1.0) << "the fade is over before the press: the case shows nothing";
    const QPoint centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint();
    QTest::mouseClick(window(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/register"; }));
    EXPECT_TRUE(qmlWarnings().isEmpty()) << qmlWarnings().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
