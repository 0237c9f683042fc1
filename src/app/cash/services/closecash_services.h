#pragma once

#include "sales/models/render_print_model.h"
#include "cash/models/cash_sequence_model.h"
#include "cash/models/latest_open_sheet_model.h"
#include "cash/models/x_print_model.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The message a refused close or report shows: the backend's own message, in
// words for the refusals it names by code.
QString closecashRefusalText(const QString &backendMessage);

// The backend's cash sequences. Holds nothing but the client.
class ClosecashServices
{
public:
    explicit ClosecashServices(BackendClient &client) : client_(client) {}

    BackendClient &client() const { return client_; }

    // The store's sequences, newest first; none on failure.
    QCoro::Task<std::optional<QList<CashSequenceModel>>> rpcCashSequence();
    // The summary of the given sequence, or of the latest open one when none is
    // given; none on failure.
    QCoro::Task<std::optional<LatestOpenSheetModel>> rpcLatestOpenSheet(std::optional<QString> sequenceId = std::nullopt);
    // Records an X report of the sequence; none on failure.
    QCoro::Task<std::optional<XPrintModel>> rpcXPrint(QString sequenceId);
    // Closes the sequence; the answer object, or none when the backend refused (its
    // message shown as a toast) or failed.
    QCoro::Task<std::optional<Json>> rpcCashCloseV2(std::optional<QString> closingTerminal, Json counts,
                                                    Json declaredMethods, bool isBlind, QString notes,
                                                    QString sequenceId);
    // The X or Z report of the sequence rendered for the printer; none without a
    // signed-in store, on a refusal (shown) or a failure.
    QCoro::Task<std::optional<RenderPrintModel>> fetchXReport(QString sequenceId);
    QCoro::Task<std::optional<RenderPrintModel>> fetchZReport(QString sequenceId);
    // Renders a print payload, the same way as the bills' own printouts.
    QCoro::Task<std::optional<RenderPrintModel>> renderPrint(Json payload);

private:
    QCoro::Task<std::optional<RenderPrintModel>> fetchReport(QString kind, QString operation, QString sequenceId);

    BackendClient &client_;
};

} // namespace orvek
