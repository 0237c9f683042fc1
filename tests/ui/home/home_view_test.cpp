// The home page view over a real backend: which pages it has for the billing
// modes, the page it keeps when a mode changes, arrow keys, and the screen loading
// without a QML warning.
#include "store/controllers/billing_mode_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "home/screens/home/controllers/home_controller.h"
#include "support/await_task.h"
#include "ui/home/home_backend_fixture.h"

#include <QQuickWindow>
#include <QTest>

namespace orvek::test {
namespace {

using P = HomePageType;

class HomeViewTest : public HomeBackendFixture
{
protected:
    // Dereferenced without a check: it relies on the controller that the base SetUp registers.
    BillingModeController &modes() { return *ControllerRegistry::instance().find<BillingModeController>(); }

    // Restaurant first, so that the pair never has both off on the way.
    void setModes(bool standard, bool restaurant)
    {
        // Going from standard only to restaurant only runs through both on, then restaurant alone;
        // the last call changes nothing. Going back runs through both on as well, and there the
        // last call switches restaurant off.
        awaitTask(modes().setExtraRestaurantBillingEnabled(true));
        awaitTask(modes().setStandardBillingEnabled(standard));
        awaitTask(modes().setExtraRestaurantBillingEnabled(restaurant));
    }

    // Read from the QML item and not from the controller, so a test can check that the view
    // follows the controller's index.
    int shownPage() const { return findInView("homePages")->property("currentIndex").toInt(); }

    // The pages are stored as plain integers to compare equal to the list that the controller
    // hands to QML.
    static QVariantList order(std::initializer_list<P> pages)
    {
        QVariantList list;
        for (P page : pages)
            list.append(static_cast<int>(page));
        return list;
    }
};

TEST_F(HomeViewTest, OpensOnPageOneForEveryModePair)
{
    struct Case { bool standard; bool restaurant; QVariantList order; P opened; };
    const Case cases[] = {
        {true, false, order({P::Menu, P::Billing}), P::Billing},
        {false, true, order({P::Menu, P::Restaurant}), P::Restaurant},
        {true, true, order({P::Menu, P::Billing, P::Restaurant}), P::Billing},
    };
    for (const auto &c : cases) {
        // The modes are set before home opens, and each round opens home anew, so the pointer from
        // the round before must not be kept.
        setModes(c.standard, c.restaurant);
        HomeController *home = openHome();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->pageOrderForView(), c.order) << c.standard << c.restaurant;
        // Index 0 is the menu in each order, so index 1 is the first selling page: Billing when
        // standard is on, otherwise Restaurant.
        EXPECT_EQ(home->currentPageIndex(), 1);
        EXPECT_EQ(home->currentPageType(), c.opened);
        EXPECT_EQ(shownPage(), 1);
    }
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

TEST_F(HomeViewTest, StaysOnAValidPageWhenAModeIsSwitchedOff)
{
    setModes(true, true);
    HomeController *home = openHome();
    home->goToRestaurantPage();
    settle();
    // With both modes on the order is Menu, Billing, Restaurant, which puts the restaurant page at
    // 2.
    EXPECT_EQ(home->currentPageIndex(), 2);
    EXPECT_EQ(home->currentPageType(), P::Restaurant);

    awaitTask(modes().setExtraRestaurantBillingEnabled(false));
    settle();
    // Two pages are left, so index 2 no longer exists and home falls back to 1, now the last page.
    EXPECT_EQ(home->currentPageIndex(), 1);
    EXPECT_EQ(home->currentPageType(), P::Billing);
    EXPECT_EQ(shownPage(), 1);

    // Back to both, on the sales screen; standard switched off: the board takes index 1.
    awaitTask(modes().setExtraRestaurantBillingEnabled(true));
    awaitTask(modes().setStandardBillingEnabled(false));
    settle();
    // The index alone would not show this change: it is 1 before and after, but the page behind it
    // goes from Billing to Restaurant.
    EXPECT_EQ(home->currentPageType(), P::Restaurant);
    EXPECT_EQ(home->currentPageIndex(), 1);
    EXPECT_EQ(shownPage(), 1);

    // Back on the board with standard billing off goes to the menu.
    home->onBackPressed();
    settle();
    EXPECT_EQ(home->currentPageIndex(), 0);
    EXPECT_EQ(home->currentPageType(), P::Menu);
    EXPECT_EQ(shownPage(), 0);
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

TEST_F(HomeViewTest, ArrowKeysMoveOnePageAndStopAtTheEnds)
{
    setModes(true, false);
    HomeController *home = openHome();
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    // Key clicks need an active window to reach the page's key handling, and activation is
    // asynchronous, hence the wait of up to 20 seconds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 20000));

    QTest::keyClick(window, Qt::Key_Right); // already on the last page
    settle();
    EXPECT_EQ(home->currentPageIndex(), 1);
    QTest::keyClick(window, Qt::Key_Left);
    settle();
    EXPECT_EQ(home->currentPageIndex(), 0);
    EXPECT_EQ(home->currentPageType(), P::Menu);
    EXPECT_EQ(shownPage(), 0);
    QTest::keyClick(window, Qt::Key_Left); // page 0: handled, nothing moves
    settle();
    EXPECT_EQ(home->currentPageIndex(), 0);

    EXPECT_TRUE(home->stepPage(1));
    // From index 0 the first step reaches 1 and the second has nowhere to go, yet both return
    // true: the result says that the step was handled, not that the page moved.
    EXPECT_TRUE(home->stepPage(1));
    settle();
    EXPECT_EQ(home->currentPageIndex(), 1);
}

TEST_F(HomeViewTest, ExitDialogAnswersDecide)
{
    HomeController *home = openHome();
    QStringList asked;
    // Stands in for the user: it records each question and answers no.
    Messenger::instance().setDialogAnswerer([&asked](const QString &title, const QString &message) {
        asked << title << message;
        return false;
    });
    home->confirmExit();
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    // Gives the refusal time to take effect, so that the path below is checked after the answer
    // was handled.
    settle();
    // One dialog adds two entries, title and message, so a second question would make the list
    // longer and fail here.
    EXPECT_EQ(asked, (QStringList{"Exit App", "Do you really want to exit the application?"}));
    EXPECT_EQ(Router::instance().currentPath(), "/home");
}

} // namespace
} // namespace orvek::test
