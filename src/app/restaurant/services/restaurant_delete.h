#pragma once

#include <QString>
#include <exception>

namespace orvek {

// What a delete of a floor or a table came to. A refusal the backend explains
// (the floor still has tables, the table has an open order, the member lacks the
// right) carries the words the person is shown; other failures carry none.
struct RestaurantDeleteOutcome
{
    bool deleted = false;
    QString refusal;
};

// The person's words for a refused delete; empty when the failure is not one of those.
QString restaurantDeleteRefusal(const std::exception &error);

} // namespace orvek
