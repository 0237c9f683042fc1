// A page takes presses while it fades in: a back arrow tapped as the page appears
// goes back instead of being swallowed by the route stack's transition.
#include "core/registry.h"
#include "core/router.h"
#include "ui/signin/shell_fixture.h"

#include <QQuickItem>
#include <QTest>

namespace orvek::test {
namespace {

class PageTransitionTest : public ShellFixture, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(PageTransitionTest, TheBackArrowWorksWhileThePageFadesIn)
{
    Router::instance().offAll(QStringLiteral("/welcome"));
    settle();
    Router::instance().push(QString::fromLatin1(GetParam()));
    QCoreApplication::processEvents();

    QObject *stack = routeStack();
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(stack->property("busy").toBool()) << "the page came in without a transition";
    auto *back = qobject_cast<QQuickItem *>(findInView("backButton"));
    ASSERT_NE(back, nullptr);
    const QPoint centre = back->mapToScene(QPointF(back->width() / 2, back->height() / 2)).toPoint();
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centre);

    settle();
    EXPECT_EQ(Router::instance().paths(), QStringList{QStringLiteral("/welcome")});
}

INSTANTIATE_TEST_SUITE_P(Pages, PageTransitionTest, ::testing::Values("/printer", "/localisation"),
                         [](const auto &info) { return std::string(info.param + 1); });

} // namespace
} // namespace orvek::test
