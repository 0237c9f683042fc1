/*
 * Checks the two functions that decide the pages of the home screen. homePageOrder turns the two
 * billing switches into a list that starts with the menu, and keptHomePage picks the page to stay
 * on when that list changes. A page still in the list is kept, a missing sales page gives way to
 * the other one, and the menu is what remains when neither is there.
 */
#include "home/screens/home/models/home_page_type.h"

#include <gtest/gtest.h>

namespace orvek {
namespace {

using P = HomePageType;

struct OrderCase
{
    bool standard;
    bool restaurant;
    QList<P> order;
};

TEST(HomePageOrder, FollowsTheBillingModes)
{
    const OrderCase cases[] = {
        {true, false, {P::Menu, P::Billing}},
        {false, true, {P::Menu, P::Restaurant}},
        {true, true, {P::Menu, P::Billing, P::Restaurant}},
        {false, false, {P::Menu}}, // never offered by the modes, still a valid order
    };
    for (const auto &c : cases)
        EXPECT_EQ(homePageOrder(c.standard, c.restaurant), c.order) << c.standard << c.restaurant;
}

struct KeptCase
{
    const char *what;
    QList<P> order;
    P current;
    P kept;
};

TEST(HomePageOrder, KeepsAValidPageWhenTheOrderChanges)
{
    // The second and fourth rows hold the same values for two situations, since the function gets
    // only the order and the current page: Billing is not in {Menu, Restaurant}, so Restaurant is
    // kept.
    const KeptCase cases[] = {
        {"start, standard only", {P::Menu, P::Billing}, P::Billing, P::Billing},
        {"start, restaurant only", {P::Menu, P::Restaurant}, P::Billing, P::Restaurant},
        {"restaurant switched off on the board", {P::Menu, P::Billing}, P::Restaurant, P::Billing},
        {"standard switched off on the sales screen", {P::Menu, P::Restaurant}, P::Billing, P::Restaurant},
        {"menu always stays", {P::Menu, P::Restaurant}, P::Menu, P::Menu},
        {"nothing else left", {P::Menu}, P::Restaurant, P::Menu},
    };
    for (const auto &c : cases) {
        const P kept = keptHomePage(c.order, c.current);
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(c.order.indexOf(kept), c.order.indexOf(c.kept)) << c.what;
    }
}

} // namespace
} // namespace orvek
