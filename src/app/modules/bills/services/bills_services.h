#pragma once

#include "modules/bills/models/render_print2_model.h"
#include "modules/bills/models/render_print_model.h"
#include "modules/bills/services/bill_request_body.h"

#include <QCoroTask>

namespace orvek {

class BackendClient;

// The message a refusal of the bill function shows: the first known code that
// the refusal's code text (lower-cased) contains. An empty message: refused
// without a toast. Nothing: not a known refusal.
std::optional<QString> billRefusalMessage(const QString &codeText);

// Bills and their printouts. Stateless over the one backend client.
class BillsServices
{
public:
    explicit BillsServices(BackendClient &client);

    // Stores a sale, the edit of a bill or a refund and renders its receipt.
    // Nothing means the bill was not stored (a refusal shows its message).
    QCoro::Task<std::optional<RenderPrint2Model>> rendercreateBillRenderAndPrint(CreateBillArgs args) const;
    // The provisional bill of an open order: its print payload, then its rendering.
    QCoro::Task<std::optional<RenderPrintModel>> renderGuestBill(Json identifiers) const;
    // Renders a payload of "api_get_print_payload".
    QCoro::Task<std::optional<RenderPrintModel>> renderPrint(Json payload) const;

private:
    BackendClient *client_;
};

} // namespace orvek
