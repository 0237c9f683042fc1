#pragma once

#include "sales/models/render_print2_model.h"
#include "sales/models/render_print_model.h"
#include "sales/services/bill_request_body.h"

#include "sales/models/bills_model.h"
#include "money/money.h"

#include <QCoroTask>
#include <QDateTime>

namespace orvek {

class BackendClient;

// The message a refusal of the bill function shows, in the screens' language: the
// first known code that the refusal's code text (lower-cased) contains. An empty message: refused
// without a toast. Nothing: not a known refusal. A refund beyond what can be refunded
// names the amount that can, when the refusal gave it.
std::optional<QString> billRefusalMessage(const QString &codeText, std::optional<Money> refundable = std::nullopt);

// The conditions of one page of the bills list; an empty text or nothing adds none.
struct BillQuery
{
    std::optional<QString> customerName;
    std::optional<QDateTime> from;
    std::optional<QString> invoiceNumber;
    int offset = 0;
    std::optional<QDateTime> to;
    std::optional<Money> maxAmount;
    std::optional<Money> minAmount;
    std::optional<QString> searchQuery;
    std::optional<QString> transactionType;
};

// A moment of a date filter as the backend reads it: the device's local date and
// time with milliseconds and the device's offset from UTC ("2026-03-03T00:00:00.000+05:30"),
// so a day starts at the shop's midnight, not at UTC's.
QString billFilterTimeText(const QDateTime &moment);

// A text taken literally inside an ilike pattern: the pattern's own wildcards and
// its escape character lose their meaning.
QString literalLikeText(const QString &text);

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
    // The signed-in store's print payload of `kind` for `identifiers`, rendered. Nothing
    // without a signed-in store or when the backend has no payload; failures raise.
    QCoro::Task<std::optional<RenderPrintModel>> renderStoredPayload(QString kind, Json identifiers) const;

    // One page of ten bills, newest first, under the query's conditions; the
    // caller's store is the backend's business. Nothing on failure.
    QCoro::Task<std::optional<QList<BillsModel>>> fetchBills(BillQuery query) const;
    // Removes a stored bill with its lines and payments ("rpc_delete_bill_hard").
    // A refusal shows its message (billRefusalMessage) and answers false.
    QCoro::Task<bool> deleteBill(QString billId) const;

private:
    BackendClient *client_;
};

} // namespace orvek
