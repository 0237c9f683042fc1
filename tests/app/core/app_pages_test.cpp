/*
 * Checks the route table as a whole: its size, the position of a few paths, that no path comes
 * twice, and that each has a view and its expected transition.
 */
#include "routes/app_pages.h"

#include <QSet>
#include <gtest/gtest.h>

namespace orvek {
namespace {

TEST(AppPagesTable, EveryPathOnceInDeclaredOrderWithItsTransition)
{
    const auto &routes = AppPages::routes();
    // A wrong size stops the test here, before the fixed positions below are read.
    ASSERT_EQ(routes.size(), 69);
    EXPECT_EQ(routes.first().path, "/home");
    EXPECT_EQ(routes.at(23).path, "/create-cetegory");
    EXPECT_EQ(routes.at(27).path, "/paymentsettings");
    EXPECT_EQ(routes.last().path, "/screen-printer");

    QSet<QString> seen;
    for (const auto &route : routes) {
        EXPECT_FALSE(seen.contains(route.path)) << "twice: " << route.path.toStdString();
        seen.insert(route.path);
        EXPECT_FALSE(route.view.isEmpty()) << route.path.toStdString();
        const auto expected = route.path == "/screen-printer" ? RouteTransition::Default : RouteTransition::Fade;
        EXPECT_EQ(route.transition, expected) << route.path.toStdString();
    }
}

} // namespace
} // namespace orvek
