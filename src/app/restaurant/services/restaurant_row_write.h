#pragma once

#include "json/ordered_json_fwd.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvek {

class BackendClient;

// Inserts a floor's or a table's row, or updates the row of `updatedId`; after an
// authorisation refusal the session is renewed and the write made once more.
// Failures are raised.
QCoro::Task<Json> writeRestaurantRow(BackendClient &client, QString operation, QString table, Json row,
                                     std::optional<QString> updatedId);

} // namespace orvek
