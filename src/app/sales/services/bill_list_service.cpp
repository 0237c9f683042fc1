/*
 * Reads the stored parts of bills from the backend's tables and fetches a rendered receipt from a
 * backend function. The table reads build a query closure and pass it to readList with one shared
 * policy; in a list result, nothing means the read failed and an empty list means there were no
 * rows. Refunded lines take two reads, the refunds first and then their lines. The receipt goes
 * through a function call with its own error handling. No state is kept between calls besides the
 * client pointer, which must outlive any read in flight.
 */
#include "sales/services/bill_list_service.h"

#include "core/functions/function_call.h"
#include "core/services/list_read.h"
#include "platform/backend_client/backend_client.h"

#include <functional>
#include <vector>

namespace orvek {

namespace {

// These reads renew the session only on a "401" in the refusal's message.
constexpr ListReadPolicy billPartsRead{.authText = AuthFailureText::Only401};

// The read of the table's rows that belong to any of the bills.
std::function<QCoro::Task<Json>()> rowsOfBillsQuery(BackendClient *client, QString table, QStringList billIds)
{
    // Everything is captured by value, so the closure does not depend on the caller's variables
    // and can be run again; the id filter is rebuilt on each run.
    return [client, table, billIds]() {
        std::vector<FilterValue> ids;
        for (const QString &id : billIds)
            ids.emplace_back(id);
        return client->from(table).select().in(QStringLiteral("bill_id"), ids).execute();
    };
}

// The table's rows of one bill.
template <typename Row>
QCoro::Task<std::optional<QList<Row>>> rowsOfBill(BackendClient *client, QString table, QString billId,
                                                  QString operation)
{
    auto query = [client, table, billId]() {
        return client->from(table).select().eq(QStringLiteral("bill_id"), billId).execute();
    };
    auto read = readList<Row>(operation, query, billPartsRead);
    co_return co_await read;
}

// A bill with the sequence it counts in, embedded: {"cash_sequences": {"closed_at": ...}}.
struct BillSequenceRow
{
    std::optional<Json> sequence;

    static BillSequenceRow fromJson(const Json &json) { return {jsonfield::any(json, "cash_sequences")}; }
    bool closed() const
    {
        // Only an embedded object with a non-null closed_at is closed. A missing key takes the
        // null default, so {} counts as open, as does a bill with no sequence.
        return sequence && sequence->is_object() && !sequence->value("closed_at", Json()).is_null();
    }
};

} // namespace

BillListService::BillListService(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<bool>> BillListService::isSequenceClosed(QString billId) const
{
    BackendClient *client = client_;
    auto query = [client, billId]() {
        return client->from(QStringLiteral("bills"))
            .select(QStringLiteral("id,cash_sequences(closed_at)"))
            .eq(QStringLiteral("id"), billId)
            .execute();
    };
    auto read = readList<BillSequenceRow>(QStringLiteral("isSequenceClosed"), query, billPartsRead);
    const std::optional<QList<BillSequenceRow>> rows = co_await read;
    // A failed read and an id that matches no bill both give nothing, so a caller can tell either
    // from an open sequence.
    if (!rows || rows->isEmpty())
        co_return std::nullopt;
    co_return rows->first().closed();
}

QCoro::Task<std::optional<QList<BillListModel>>> BillListService::getBillListByBillId(QString billId) const
{
    auto read = rowsOfBill<BillListModel>(client_, QStringLiteral("bill_line_items"), billId,
                                          QStringLiteral("getBillListByBillId"));
    co_return co_await read;
}

QCoro::Task<std::optional<QList<BillListModel>>> BillListService::getRefundedLines(QString billId) const
{
    BackendClient *client = client_;
    // Refunds are bills of their own, linked by the original bill's id in their metadata; ->>
    // compares it as text.
    auto refundsOf = [client, billId]() {
        return client->from(QStringLiteral("bills"))
            .select(QStringLiteral("id,is_deleted"))
            .eq(QStringLiteral("transaction_type"), QStringLiteral("refund"))
            .eq(QStringLiteral("metadata->>refund_of_bill_id"), billId)
            .execute();
    };
    auto readRefunds = readList<BillsModel>(QStringLiteral("getRefundedLines"), refundsOf,
                                            billPartsRead);
    const std::optional<QList<BillsModel>> refunds = co_await readRefunds;
    // Failure must stay distinct from an empty list, which would say that the bill has no refunded
    // lines.
    if (!refunds)
        co_return std::nullopt;
    QStringList ids;
    // A refund without a deletion flag counts as standing: of A deleted, B not deleted and C
    // unflagged, B and C are kept.
    for (const BillsModel &refund : *refunds)
        if (refund.id && !refund.isDeleted.value_or(false))
            ids.append(*refund.id);
    // No standing refund means no lines, so a second read with an empty id filter is avoided.
    if (ids.isEmpty())
        co_return QList<BillListModel>();
    auto linesOf = rowsOfBillsQuery(client, QStringLiteral("bill_line_items"), ids);
    auto readLines = readList<BillListModel>(QStringLiteral("getRefundedLines"), linesOf,
                                             billPartsRead);
    co_return co_await readLines;
}

QCoro::Task<std::optional<QList<PaymentModel>>> BillListService::getPaymentByBillId(QString billId) const
{
    auto read = rowsOfBill<PaymentModel>(client_, QStringLiteral("payments"), billId,
                                         QStringLiteral("getPaymentByBillId"));
    co_return co_await read;
}

QCoro::Task<std::optional<QList<PaymentModel>>> BillListService::getPaymentsByBillIds(QStringList billIds) const
{
    if (billIds.isEmpty())
        co_return QList<PaymentModel>();
    auto query = rowsOfBillsQuery(client_, QStringLiteral("payments"), billIds);
    auto read = readList<PaymentModel>(QStringLiteral("getPaymentsByBillIds"), query,
                                       billPartsRead);
    co_return co_await read;
}

QCoro::Task<std::optional<RenderBillByIdModel>> BillListService::renderBillById(QString billId) const
{
    const QString operation = QStringLiteral("renderBillById");
    try {
        const Json body{{"bill_id", billId.toStdString()}};
        const QString function = QStringLiteral("render_bill_by_id");
        auto call = callFunctionForAnswer(*client_, function, body, AuthRetry::RenewAndRepeat);
        const FunctionResponse answer = co_await call;
        // Thrown within the try, so an answer of the wrong shape is reported and answered like a
        // failed call.
        if (!answer.data.is_object())
            throw ModelFormatError("the rendered bill is not a JSON object");
        co_return RenderBillByIdModel::fromJson(answer.data);
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    co_return std::nullopt;
}

} // namespace orvek
