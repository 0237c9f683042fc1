#pragma once

#include <QCoroTask>
#include <QString>

namespace orvek {

class BackendClient;

// Deletes the row of the signed-in store with that id, renewing the session and
// repeating once after an authorisation refusal: true when the backend took the
// request (also when no row matched), false on any failure or without a stored
// store id ("Store ID not found"). A permission refusal is shown; other failures
// are reported under the operation's name. Never raises.
QCoro::Task<bool> deleteStoreRow(BackendClient &client, QString operation, QString table, QString id);

} // namespace orvek
