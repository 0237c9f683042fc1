#pragma once

#include "cash/models/cash_drawer_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// The store's cash drawers. Stateless over the one backend client; never raises.
class CashDrawerService
{
public:
    explicit CashDrawerService(BackendClient &client) : client_(client) {}

    // The drawers of the signed-in store, in the backend's order; none without a
    // signed-in store or on failure.
    QCoro::Task<std::optional<QList<CashDrawerModel>>> fetchDrawers();
    // Deletes the store's drawer with that id: true when the backend took the
    // request (also when no row matched); false without a signed-in store or on a
    // failure. A refusal (no right, a drawer an open sequence counts in) shows
    // the backend's message.
    QCoro::Task<bool> deleteDrawer(QString id);

private:
    BackendClient &client_;
};

} // namespace orvek
