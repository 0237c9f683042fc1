#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>

namespace orvek {

class BackendClient;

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

// Deletes the floor's or the table's row of the id, renewing the session once after an
// authorisation refusal. Nothing is raised: a failure is reported under the operation.
QCoro::Task<RestaurantDeleteOutcome> deleteRestaurantRow(BackendClient &client, QString operation, QString table,
                                                         std::optional<QString> id);

} // namespace orvek
