/*
 * Fetches the registration form's schema, submits the filled form, records the result in four
 * backend tables and reads the stored configuration back. A submission runs through zatcaOnboard,
 * which sends it and handles refusals, and then recordOnboarding, which decodes the answer and
 * writes the rows one after another. The row writers only shape their JSON and hand it to
 * writeRow, which picks insert or upsert, wraps the query in withAuthRetry and turns exceptions
 * into false. The store id is looked up from the session for each write, so nothing is carried
 * over between calls.
 */
#include "einvoicing/screens/zatca_integration/services/zatca_integration_service.h"

#include "core/messenger.h"
#include "core/exceptions/error_message.h"
#include "core/exceptions/exception_reporter.h"
#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "core/utils/json_fields.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

// What each write logs when the backend returned no row, and the prefix of its failure line.
struct ZatcaWriteTexts
{
    const char *emptyRow;
    const char *failurePrefix;
};

// Chooses the log texts by the operation name that writeRow receives. The names here must match
// the ones the row writers pass, as a mismatch is not detected.
ZatcaWriteTexts zatcaWriteTexts(const QString &operation)
{
    if (operation == QLatin1String("cacheZatcaCsrSchema"))
        return {"Error caching ZATCA CSR schema", "Exception caching ZATCA CSR schema: "};
    if (operation == QLatin1String("storeZatcaStoreConfig"))
        return {"Error storing ZATCA store config", "Exception storing ZATCA store config: "};
    if (operation == QLatin1String("storeZatcaCsrData"))
        return {"Error storing ZATCA CSR data", "Exception storing ZATCA CSR data: "};
    // The fallback serves logZatcaOnboardingEvent, and also any name not listed above. A new write
    // without its own branch would log its failures as event failures.
    return {"Error logging ZATCA onboarding event", "Exception logging ZATCA onboarding event: "};
}

// An absent store id becomes an explicit JSON null, so the "store_id" key is present in the row
// either way.
Json zatcaStoreIdJson(const std::optional<QString> &storeId)
{
    return storeId ? Json(storeId->toStdString()) : Json(nullptr);
}

// The refused call's own words, when the backend gave any ("Invalid OTP").
QString zatcaRefusalDetail(const FunctionException &error)
{
    // An empty text means the backend gave no message; the caller tests for that to decide whether
    // to add a detail to its toast.
    return errorBodyMessage(error.details()).value_or(QString());
}

} // namespace

QCoro::Task<std::optional<zatca::ZatcaCsrFieldsModel>> ZatcaIntegrationService::getZatcaCsrFields()
{
    const QString function = QStringLiteral("zatca_get_csr_fields");
    const Json noBody;
    const HeaderList headers;
    auto attempt = callFunction(*client_, function, noBody, headers, AuthRetry::RenewAndRepeat, FunctionMethod::Get);
    const FunctionOutcome outcome = co_await attempt;
    FunctionResponse response;
    try {
        // A failed call surfaces as an exception at this point, not as a status, so the status
        // check below deals only with answers that were delivered.
        response = outcome.answerOrRaise();
    } catch (const FunctionException &error) {
        reportServiceFailure(QStringLiteral("csr_fields"), error);
        Messenger::instance().toast(QStringLiteral("Failed to fetch CSR fields"), Messenger::Error);
        co_return std::nullopt;
    }
    // Only 200 counts here, unlike the submission, which also accepts 201. This path logs the
    // answer but shows no toast.
    if (response.status != 200) {
        qCWarning(lcServices).noquote() << "CSR fields failed: " + QString::fromStdString(response.data.dump());
        co_return std::nullopt;
    }
    const Json &answer = response.data;
    // Two shapes are accepted: {"csr_fields": {...}} is unwrapped, and an object without that key
    // is taken as the schema itself. The object test comes first because the key lookup is meant
    // for objects. Decoding stands outside the try block, so a format error reaches the caller.
    if (answer.is_object() && answer.contains("csr_fields"))
        co_return zatca::ZatcaCsrFieldsModel::fromJson(jsonfield::requireObject(answer["csr_fields"], "csr_fields"));
    co_return zatca::ZatcaCsrFieldsModel::fromJson(jsonfield::requireObject(answer, "CSR fields answer"));
}

// Both arguments are taken by value because the coroutine still needs them after its first
// suspension, when a caller's temporaries may be gone.
QCoro::Task<std::optional<bool>> ZatcaIntegrationService::zatcaOnboard(zatca::ZatcaCsrFieldsModel schema, Json values)
{
    const QString function = QStringLiteral("zatca_onboard");
    // The form is serialised to bytes before the call, so values itself is untouched and can be
    // moved on to recordOnboarding afterwards.
    const RawBody body{QByteArray::fromStdString(values.dump()), "text/plain"};
    const HeaderList headers;
    auto attempt = callFunction(*client_, function, body, headers, AuthRetry::RenewAndRepeat);
    const FunctionOutcome outcome = co_await attempt;

    // The handlers below only fill this in, since C++ does not allow co_await inside a catch
    // block. The event is then written after the try statement, where awaiting is possible.
    std::optional<Json> errorMeta;
    std::optional<FunctionResponse> response;
    try {
        response = outcome.answerOrRaise();
    } catch (const FunctionException &error) {
        reportServiceFailure(QStringLiteral("onboard"), "ZATCA onboard call failed: " + error.reasonPhrase(), error);
        const QString detail = zatcaRefusalDetail(error);
        Messenger::instance().toast(detail.isEmpty() ? QStringLiteral("ZATCA onboarding failed")
                                                     : QStringLiteral("ZATCA onboarding failed: ") + detail,
                                    Messenger::Error);
        errorMeta = Json{{"error", error.reasonPhrase().toStdString()}};
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("onboard"), error);
        errorMeta = Json{{"error", errorText(error).toStdString()}};
    }
    if (errorMeta) {
        auto logged = logZatcaOnboardingEvent(QStringLiteral("error"), QStringLiteral("Csr submitted failed with exception"),
                                              *errorMeta);
        co_await logged;
        co_return std::nullopt;
    }
    // A delivered answer with any other status is logged as an event with the answer as its meta.
    // The result of that write is ignored, because the outcome is null either way.
    if (response->status != 200 && response->status != 201) {
        auto logged = logZatcaOnboardingEvent(QStringLiteral("error"), QStringLiteral("Csr submitted failed"),
                                              response->data);
        co_await logged;
        qCWarning(lcServices).noquote() << "ZATCA onboard failed: " + QString::fromStdString(response->data.dump());
        co_return std::nullopt;
    }
    // Reached only with 200 or 201. The schema and values are not used again here, which is why
    // they can be moved.
    auto recorded = recordOnboarding(std::move(schema), std::move(values), response->data);
    co_return co_await recorded;
}

// Decodes the answer before any of the four success rows is written, so an unreadable answer
// leaves only an "error" event. Each write is awaited before the next starts, and the first false
// ends the sequence with null. Rows written up to then stay, as nothing here removes them.
QCoro::Task<std::optional<bool>> ZatcaIntegrationService::recordOnboarding(zatca::ZatcaCsrFieldsModel schema,
                                                                           Json values, Json answerJson)
{
    std::optional<zatca::ZatcaOnboardModel> answer;
    // Carries the error text out of the catch block for the same reason as in zatcaOnboard: the
    // event write must be awaited outside it.
    std::optional<QString> unreadable;
    try {
        answer = zatca::ZatcaOnboardModel::fromJson(jsonfield::requireObject(answerJson, "onboarding answer"));
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("onboard"), error);
        unreadable = errorText(error);
    }
    if (unreadable) {
        auto logged = logZatcaOnboardingEvent(QStringLiteral("error"), QStringLiteral("Csr submitted failed with exception"),
                                              Json{{"error", unreadable->toStdString()}});
        co_await logged;
        co_return std::nullopt;
    }
    // The same version text goes into the schema, configuration and CSR data rows, which links
    // them. A schema without a version is recorded with an empty text.
    const QString version = schema.version.value_or(QString());

    auto cached = cacheZatcaCsrSchema(version, schema.toJson());
    if (!co_await cached) {
        qCWarning(lcServices) << "Error caching ZATCA CSR schema during onboard";
        co_return std::nullopt;
    }
    // Past the check above, answer is known to hold a value, so it can be dereferenced here and
    // below.
    auto configured = storeZatcaStoreConfig(*answer, version);
    if (!co_await configured) {
        qCWarning(lcServices) << "Error storing ZATCA store config during onboard";
        co_return std::nullopt;
    }
    auto stored = storeZatcaCsrData(version, values);
    if (!co_await stored) {
        qCWarning(lcServices) << "Error storing ZATCA CSR data during onboard";
        co_return std::nullopt;
    }
    // The event gets the reduced form of the response, while the configuration row's "meta" keeps
    // the full answer. Without a "zatca_response" the meta is an empty object, not null.
    const Json meta = answer->zatcaResponse ? answer->zatcaResponse->toJsonWithoutSecrets() : Json::object();
    auto logged = logZatcaOnboardingEvent(QStringLiteral("csr_submitted"), QStringLiteral("Csr submitted successfully"),
                                          meta);
    // A failed event write also turns the result into null, although the other three rows have
    // been written by then.
    if (!co_await logged) {
        qCWarning(lcServices) << "Error logging ZATCA onboarding event during onboard";
        co_return std::nullopt;
    }
    qCInfo(lcServices) << "ZATCA onboard successful";
    // The result is either true or null; false is not produced, so callers should test for a
    // value.
    co_return true;
}

QCoro::Task<bool> ZatcaIntegrationService::cacheZatcaCsrSchema(QString version, Json schema)
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    const Json row = {{"store_id", zatcaStoreIdJson(storeId)},
                      {"schema_version", version.toStdString()},
                      {"schema_json", schema},
                      {"source", "API"}};
    // The empty last argument makes writeRow insert, so each successful call adds a row instead of
    // replacing one.
    auto written = writeRow(QStringLiteral("cacheZatcaCsrSchema"), QStringLiteral("zatca_csr_schema_cache"), row, {});
    co_return co_await written;
}

QCoro::Task<bool> ZatcaIntegrationService::storeZatcaStoreConfig(zatca::ZatcaOnboardModel answer, QString version)
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    // An answer without a response or payload is replaced by an empty Payload. The columns taken
    // from it are then written as null, and no empty optional is dereferenced.
    const zatca::Payload payload = answer.zatcaResponse && answer.zatcaResponse->payload
                                       ? *answer.zatcaResponse->payload
                                       : zatca::Payload{};
    using jsonfield::value;
    // The columns "core_egs_id", "csr_data_id", "last_error_message" and "last_synced_at" are read
    // by ZatcaStoreConfigModel but not set by this write. "meta" holds the complete answer, which
    // is where the model's privateKey() finds the key.
    const Json row = {{"store_id", zatcaStoreIdJson(storeId)},
                      {"vat_number", value(payload.vatNumber)},
                      {"egs_reference", "POS -1"},
                      {"core_merchant_id", value(payload.merchantId)},
                      {"core_onboarding_id", value(payload.onboardingId)},
                      {"csr_schema_version", version.toStdString()},
                      {"csid", value(payload.csid)},
                      {"compliance_csid", value(payload.complianceCsid)},
                      {"certificate_valid_from", value(payload.certValidFrom)},
                      {"certificate_valid_to", value(payload.certValidTo)},
                      {"zatca_enabled", true},
                      {"onboarding_status", "registered"},
                      {"meta", answer.toJson()}};
    // "store_id" is the conflict column, so registering the same store again goes to its existing
    // row, which fits fetchZatcaStoreConfig reading at most one.
    auto written = writeRow(QStringLiteral("storeZatcaStoreConfig"), QStringLiteral("zatca_store_config"), row,
                            QStringLiteral("store_id"));
    co_return co_await written;
}

QCoro::Task<bool> ZatcaIntegrationService::storeZatcaCsrData(QString version, Json values)
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    const Json row = {{"store_id", zatcaStoreIdJson(storeId)},
                      {"core_onboarding_id", nullptr},
                      {"schema_version", version.toStdString()},
                      {"data", values},
                      {"status", "submitted"},
                      {"last_error_message", nullptr}};
    // Upserts on "store_id" as the configuration does, so a later submission of the same store
    // takes the place of the earlier form values.
    auto written = writeRow(QStringLiteral("storeZatcaCsrData"), QStringLiteral("zatca_store_csr_data"), row,
                            QStringLiteral("store_id"));
    co_return co_await written;
}

QCoro::Task<bool> ZatcaIntegrationService::logZatcaOnboardingEvent(QString eventType, QString message, Json meta)
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    const Json row = {{"store_id", zatcaStoreIdJson(storeId)},
                      {"event_type", eventType.toStdString()},
                      {"message", message.toStdString()},
                      {"meta", meta}};
    // Inserted without a conflict column: events form a history, and several rows for one store
    // are expected.
    auto written = writeRow(QStringLiteral("logZatcaOnboardingEvent"), QStringLiteral("zatca_onboarding_events"), row, {});
    co_return co_await written;
}

// Shared end of the four writers. It turns every std::exception from the attempt into a report and
// false, so callers need to check only the returned flag.
QCoro::Task<bool> ZatcaIntegrationService::writeRow(QString operation, QString table, Json row, QString onConflict)
{
    const ZatcaWriteTexts texts = zatcaWriteTexts(operation);
    BackendClient *client = client_;
    // A function that builds the query, not a started task, since a task runs once and a repeat
    // needs a fresh one. The captures are copies, so the function does not refer to this
    // coroutine's parameters.
    std::function<QCoro::Task<Json>()> write = [client, table, row, onConflict] {
        QueryBuilder query = client->from(table);
        if (onConflict.isEmpty())
            query.insert(row);
        else
            query.upsert(row, onConflict);
        // Asks for the written row back; that row is the evidence of success tested below.
        return query.select().single().execute();
    };
    auto attempt = withAuthRetry<Json>(operation, write);
    try {
        const Json written = co_await attempt;
        // A null, {} or [] answer counts as a failed write even though no exception was raised. It
        // is logged with the operation's text but not reported as a service failure.
        if (written.is_null() || written.empty()) {
            qCWarning(lcServices) << texts.emptyRow;
            co_return false;
        }
        co_return true;
    } catch (const std::exception &error) {
        reportServiceFailure(operation, QString::fromLatin1(texts.failurePrefix) + errorText(error), error);
        co_return false;
    }
}

QCoro::Task<std::optional<zatca::ZatcaStoreConfigModel>> ZatcaIntegrationService::fetchZatcaStoreConfig()
{
    try {
        // With no store id in the session the filter compares with an empty text; the query is
        // still sent. The writers use null in that case.
        const QString storeId = sessionStoreId(*client_).value_or(QString());
        BackendClient *client = client_;
        std::function<QCoro::Task<Json>()> read = [client, storeId] {
            return client->from(QStringLiteral("zatca_store_config"))
                .select()
                .eq(QStringLiteral("store_id"), storeId)
                .maybeSingle()
                .execute();
        };
        auto attempt = withAuthRetry<Json>(QStringLiteral("fetchZatcaStoreConfig"), read);
        const Json row = co_await attempt;
        // A store that never registered has no row: that is no failure.
        if (row.is_null() || row.empty()) {
            qCInfo(lcServices) << "No ZATCA CSR data found for store";
            co_return std::nullopt;
        }
        // Decoding stays inside the try block, so a row with a wrongly typed column is reported
        // and gives null, unlike getZatcaCsrFields, which lets format errors through.
        co_return zatca::ZatcaStoreConfigModel::fromJson(row);
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("fetchZatcaStoreConfig"), "Exception fetching ZATCA CSR data: " + errorText(error),
                             error);
        co_return std::nullopt;
    }
}

} // namespace orvek
