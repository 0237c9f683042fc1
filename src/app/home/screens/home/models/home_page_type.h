#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvek {

namespace HomePages {
Q_NAMESPACE
QML_NAMED_ELEMENT(HomePageType)

// The pages of the home page view, in the order they can appear.
enum class HomePageType { Menu, Billing, Restaurant };
Q_ENUM_NS(HomePageType)
} // namespace HomePages

using HomePages::HomePageType;

// The menu always comes first; the sales screen and the table board follow when
// their billing mode is on.
QList<HomePageType> homePageOrder(bool standardBilling, bool restaurantBilling);

// The page to stay on after the order changed: the current one while it still
// exists, else the other billing page, else the menu.
HomePageType keptHomePage(const QList<HomePageType> &order, HomePageType current);

} // namespace orvek
