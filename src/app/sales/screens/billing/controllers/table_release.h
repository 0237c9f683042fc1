#pragma once

#include <QCoroTask>
#include <QVariant>

namespace orvek {

// The sales screen's default way of freeing a table whose order ended (paid or
// removed): status "free" with no lock owner, through the table services on the
// application client, then its stored order number dropped. Failures are the
// services' to log; the sale ends either way.
QCoro::Task<> releaseTableThroughServices(QVariant table);

} // namespace orvek
