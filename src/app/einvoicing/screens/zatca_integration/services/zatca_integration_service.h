#pragma once

#include "json/ordered_json_fwd.h"
#include "einvoicing/screens/zatca_integration/models/csr_schema_model.h"
#include "einvoicing/screens/zatca_integration/models/zatca_store_config_model.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The store's e-invoicing registration at the backend: the form's schema
// ("zatca_get_csr_fields"), the submission ("zatca_onboard") with the four rows
// that record its outcome, and the stored configuration. After an
// authorisation failure of a server function it renews the session and runs
// the call once more. Holds nothing but the client.
class ZatcaIntegrationService
{
public:
    explicit ZatcaIntegrationService(BackendClient &client) : client_(&client) {}

    // The schema, from the answer's "csr_fields" or the answer itself. Null after
    // a refused call (reported as "csr_fields", toast "Failed to fetch CSR
    // fields") or another success status. An answer that is no schema (not an
    // object, a key of the wrong type) raises ModelFormatError.
    QCoro::Task<std::optional<zatca::ZatcaCsrFieldsModel>> getZatcaCsrFields();

    // Sends the values as a JSON text ("text/plain"); on 200 or 201 writes the
    // schema cache, configuration, CSR data and "csr_submitted" event rows in
    // that order, each only after the one before succeeded. True on success,
    // null otherwise (an "error" event is written where a failure allows it).
    QCoro::Task<std::optional<bool>> zatcaOnboard(zatca::ZatcaCsrFieldsModel schema, Json values);

    // The writes: true when the backend returned the written row.
    QCoro::Task<bool> cacheZatcaCsrSchema(QString version, Json schema);
    QCoro::Task<bool> storeZatcaStoreConfig(zatca::ZatcaOnboardModel answer, QString version);
    QCoro::Task<bool> storeZatcaCsrData(QString version, Json values);
    QCoro::Task<bool> logZatcaOnboardingEvent(QString eventType, QString message, Json meta);

    // The store's configuration row; null when there is none (logged, not
    // reported) or the read failed (reported as "fetchZatcaStoreConfig").
    QCoro::Task<std::optional<zatca::ZatcaStoreConfigModel>> fetchZatcaStoreConfig();

private:
    QCoro::Task<std::optional<bool>> recordOnboarding(zatca::ZatcaCsrFieldsModel schema, Json values, Json answer);
    QCoro::Task<bool> writeRow(QString operation, QString table, Json row, QString onConflict);

    BackendClient *client_;
};

} // namespace orvek
