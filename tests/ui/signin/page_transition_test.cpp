// A page takes presses while it fades in: a back arrow tapped as the page appears
// goes back instead of being swallowed by the route stack's transition.
#include "core/registry.h"
#include "core/router.h"
#include "platform/backend_client/backend_client.h"
#include "ui/signin/shell_fixture.h"

#include <QQuickItem>
#include <QTest>

namespace orvek::test {
namespace {

class PageTransitionTest : public ShellFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // The routes' bindings hand their controllers the application's client, as at
        // start-up; nothing listens there, and the page is gone before any answer counts.
        BackendClient::initialize(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("transition-anon-key"));
        ShellFixture::SetUp();
    }
};

TEST_P(PageTransitionTest, TheBackArrowWorksWhileThePageFadesIn)
{
    Router::instance().offAll(QStringLiteral("/welcome"));
    settle();
    Router::instance().push(QString::fromLatin1(GetParam()));
    // The press comes before the event loop turns again: during the fade-in by
    // construction, however long the page and its controller take to build on a
    // busy machine (a turn of the loop there once outlasted the whole fade).
    QObject *stack = routeStack();
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(stack->property("busy").toBool()) << "the page came in without a transition";
    window()->grabWindow(); // a frame lays the page out; the fade's clock runs only in the loop
    ASSERT_TRUE(stack->property("busy").toBool());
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
