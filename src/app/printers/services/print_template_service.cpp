/*
 * Reads and writes the print template tables through the backend client. Each operation wraps its
 * request in a lambda and gives it to readList or withAuthRetry, so the request can be built again
 * when it has to be repeated. The writes catch exceptions themselves, report them under the
 * operation's name and return false. The service keeps only a pointer to the client, which must
 * outlive it and its running calls.
 */
#include "printers/services/print_template_service.h"

#include "core/services/list_read.h"
#include "core/session/session.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString storeTemplatesTable = QStringLiteral("store_printer_templates");

} // namespace

PrintTemplateService::PrintTemplateService(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<GlobalPrinterTemplatesModel>>> PrintTemplateService::fetchGlobalTemplates() const
{
    // A local copy lets the lambda capture the pointer instead of this, so the request does not
    // depend on the service object while the coroutine is suspended.
    BackendClient *client = client_;
    auto query = [client]() {
        return client->from(QStringLiteral("printer_templates"))
            .select()
            .eq(QStringLiteral("is_active"), true)
            .order(QStringLiteral("name"), true)
            .execute();
    };
    auto read = readList<GlobalPrinterTemplatesModel>(QStringLiteral("fetchGlobalTemplates"), query);
    co_return co_await read;
}

QCoro::Task<std::optional<QList<PrintTemplateModel>>> PrintTemplateService::fetchTemplatesForStore() const
{
    const std::optional<QString> stored = sessionStoreId(*client_);
    const QString storeId = stored.value_or(QString());
    BackendClient *client = client_;
    auto query = [client, storeId]() {
        return client->from(storeTemplatesTable)
            .select()
            .eq(QStringLiteral("store_id"), storeId)
            .order(QStringLiteral("use_for"), true)
            .execute();
    };
    auto read = readList<PrintTemplateModel>(QStringLiteral("fetchTemplatesForStore"), query);
    std::optional<QList<PrintTemplateModel>> rows = co_await read;
    // Folds an empty list into nullopt, so the caller cannot tell a store without templates from a
    // failed read. The other reads pass on the result of readList unchanged.
    if (rows && rows->isEmpty())
        co_return std::nullopt;
    co_return rows;
}

QCoro::Task<bool> PrintTemplateService::updateTemplatesForStore(PrintTemplateModel record, bool isActive) const
{
    const QString operation = QStringLiteral("updateTemplatesForStore");
    try {
        const std::optional<QString> storeId = sessionStoreId(*client_);
        Json row = Json::object();
        // A record without an id sends no "id" key at all, rather than a null one, which makes the
        // upsert an insert.
        if (record.id)
            row["id"] = record.id->toStdString();
        // The store comes from the session, not from the record, so a template copied from
        // elsewhere is still written under the signed-in store.
        row["store_id"] = jsonfield::value(storeId);
        row["use_for"] = jsonfield::value(record.useFor);
        row["template_key"] = jsonfield::value(record.templateKey);
        row["overrides"] = record.overrides.value_or(Json::object());
        row["is_active"] = isActive;
        BackendClient *client = client_;
        // The row is captured by value, so a repeated attempt sends the same data. select() asks
        // for the written row, which the result check below needs.
        auto upsert = [client, row]() { return client->from(storeTemplatesTable).upsert(row).select().execute(); };
        auto written = withAuthRetry<Json>(operation, upsert);
        const Json rows = co_await written;
        // An empty array or null counts as not written; an array with a row, or a single object,
        // counts as success.
        co_return rows.is_array() ? !rows.empty() : rows.is_object();
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    co_return false;
}

QCoro::Task<bool> PrintTemplateService::deleteTemplatesForStore(QString id) const
{
    const QString operation = QStringLiteral("deleteTemplatesForStore");
    try {
        BackendClient *client = client_;
        auto remove = [client, id]() {
            return client->from(storeTemplatesTable).delete_().eq(QStringLiteral("id"), id).execute();
        };
        auto written = withAuthRetry<Json>(operation, remove);
        // Only an exception means failure. The reply is not examined, so true does not prove that
        // a row was removed.
        co_await written;
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<QList<BlockCatalogModel>>> PrintTemplateService::fetchBlockCatalog() const
{
    BackendClient *client = client_;
    // No order is requested here, so callers cannot rely on the sequence of the blocks.
    auto query = [client]() { return client->from(QStringLiteral("printer_block_catalog")).select().execute(); };
    auto read = readList<BlockCatalogModel>(QStringLiteral("fetchBlockCatalog"), query);
    co_return co_await read;
}

QCoro::Task<std::optional<QList<FieldCatalogModel>>> PrintTemplateService::fetchFieldCatalog() const
{
    BackendClient *client = client_;
    auto query = [client]() {
        return client->from(QStringLiteral("printer_field_catalog")).select().order(QStringLiteral("scope"), true).execute();
    };
    auto read = readList<FieldCatalogModel>(QStringLiteral("fetchFieldCatalog"), query);
    co_return co_await read;
}

} // namespace orvek
