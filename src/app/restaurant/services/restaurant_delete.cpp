#include "restaurant/services/restaurant_delete.h"

#include "platform/backend_client/backend_exceptions.h"

namespace orvek {

QString restaurantDeleteRefusal(const std::exception &error)
{
    const auto *refused = dynamic_cast<const PostgrestException *>(&error);
    if (!refused)
        return {};
    // A floor's tables refer to it: the reference refuses the delete.
    if (refused->code() == u"23503")
        return QStringLiteral("This floor still has tables.");
    if (refused->message() == u"table_has_open_order")
        return QStringLiteral("This table has an open order.");
    if (refused->code() == u"42501")
        return QStringLiteral("You do not have permission.");
    return {};
}

} // namespace orvek
