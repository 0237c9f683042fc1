#pragma once

#include <QCoroTask>
#include <QVariant>

namespace orvek {

class BackendClient;

// The sales screen's default way of freeing a table whose order ended (paid or
// removed): status "free" with no lock owner, through the table services on the
// given client, then its stored order number dropped. Failures are logged; the
// sale ends either way.
QCoro::Task<> releaseTableThroughServices(BackendClient *client, QVariant table);

} // namespace orvek
