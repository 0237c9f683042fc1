#pragma once

#include "sales/models/bills_model.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

namespace orvek {

class BackendClient;

// The parts of stored bills the bill screens read: lines, payments and the
// receipt printed again. Holds nothing but the client; no operation raises:
// failures are logged, reported and answered with nothing.
class BillListService
{
public:
    explicit BillListService(BackendClient &client);

    // The bill's lines, in the backend's order.
    QCoro::Task<std::optional<QList<BillListModel>>> getBillListByBillId(QString billId) const;
    // The lines of the bill's refunds that stand (not deleted).
    QCoro::Task<std::optional<QList<BillListModel>>> getRefundedLines(QString billId) const;
    // The bill's payments, in the backend's order.
    QCoro::Task<std::optional<QList<PaymentModel>>> getPaymentByBillId(QString billId) const;
    // The payments of all these bills in one read; no ids: an empty list, no read.
    QCoro::Task<std::optional<QList<PaymentModel>>> getPaymentsByBillIds(QStringList billIds) const;
    // Whether the cash sequence the bill counts in is closed (a Z report taken):
    // true or false, nothing when it cannot be read. A bill of no sequence counts
    // as open.
    QCoro::Task<std::optional<bool>> isSequenceClosed(QString billId) const;
    // The stored bill's receipt ("render_bill_by_id"); no token renewal for it.
    QCoro::Task<std::optional<RenderBillByIdModel>> renderBillById(QString billId) const;

private:
    BackendClient *client_;
};

} // namespace orvek
