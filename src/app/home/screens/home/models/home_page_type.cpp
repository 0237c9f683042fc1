/*
 * Builds the list of home pages from the two billing switches and picks the page to stay on when
 * it changes.
 */
#include "home/screens/home/models/home_page_type.h"

namespace orvek {

QList<HomePageType> homePageOrder(bool standardBilling, bool restaurantBilling)
{
    QList<HomePageType> order{HomePageType::Menu};
    if (standardBilling)
        order.append(HomePageType::Billing);
    if (restaurantBilling)
        order.append(HomePageType::Restaurant);
    return order;
}

HomePageType keptHomePage(const QList<HomePageType> &order, HomePageType current)
{
    if (order.contains(current))
        return current;
    const HomePageType other =
        current == HomePageType::Billing ? HomePageType::Restaurant : HomePageType::Billing;
    // On Billing with an order of Menu and Restaurant, other is Restaurant, so that is returned.
    if (current != HomePageType::Menu && order.contains(other))
        return other;
    return order.first();
}

} // namespace orvek
