#pragma once

#include "sales/screens/billing/models/kot_render_model.h"

#include <QCoroTask>

namespace orvek {

class BackendClient;

// The kitchen order ticket call of the bills service, kept apart from bill
// creation like the held-order calls. Stateless over the one backend client.
class KotServices
{
public:
    explicit KotServices(BackendClient &client);

    // Has the backend render the ticket of the held order's pending lines. An
    // answer without data gives nothing. A failure, including an answer that does
    // not read, is logged and reported, then raised again: the caller decides
    // what the cashier sees.
    QCoro::Task<std::optional<KotRenderModel>> sendKOT(QString heldBillId) const;

private:
    BackendClient *client_;
};

} // namespace orvek
