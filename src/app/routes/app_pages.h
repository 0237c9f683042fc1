#pragma once

#include "core/route.h"

#include <QList>

namespace orvek {

// Every screen of the application, in its declared order.
struct AppPages
{
    static constexpr auto initial = "/splash";
    static const QList<RouteEntry> &routes();
};

} // namespace orvek
