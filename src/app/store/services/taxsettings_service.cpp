/*
 * Reads, creates, updates and deletes rows of tax_configurations. createTax and updateTax build
 * the values and a request lambda and pass it to writeTax, which runs it under withAuthRetry and
 * turns an exception into field errors through refusedWrite. In those answers nullopt means
 * success and a map holds the message to show. fetchTaxes and deleteTax go through the shared list
 * and row helpers instead.
 */
#include "store/services/taxsettings_service.h"

#include "core/exceptions/exception_reporter.h"
#include "core/exceptions/permission_refusal.h"
#include "core/services/list_read.h"
#include "core/services/store_row_delete.h"
#include "core/session/session.h"

#include "platform/backend_client/backend_client.h"


namespace orvek {

namespace {

// Has static storage, so the request lambdas below use it without capturing it.
const QString taxTable = QStringLiteral("tax_configurations");
const QString generalKey = QStringLiteral("_general");

// What a refused create or update answers. A backend refusal naming the name is
// the store's second tax of that name: shown under the field, not reported.
TaxFieldErrors refusedWrite(const QString &operation, const std::exception &error)
{
    // Tested first because a permission refusal's text could also contain "name" and would then be
    // shown as a name clash.
    if (const auto refusal = permissionRefusal(error)) {
        showPermissionRefusal(error);
        logServiceFailure(operation, error);
        return {{generalKey, *refusal}};
    }
    if (const auto *backend = dynamic_cast<const PostgrestException *>(&error)) {
        // Lower-casing makes the search ignore case: a message containing "Key (store_id, Name)"
        // still goes to the name field.
        if (backend->message().toLower().contains(QLatin1String("name"))) {
            logServiceFailure(operation, error);
            return {{QStringLiteral("name"), QString::fromLatin1(TaxsettingsService::kNameInUse)}};
        }
        reportServiceFailure(operation, error);
        return {{generalKey, QStringLiteral("Duplicate value violates unique constraint.")}};
    }
    reportServiceFailure(operation, error);
    return {{generalKey, QStringLiteral("Exception: ") + errorText(error)}};
}

Json rateJson(const QVariant &rate)
{
    // Whole numbers keep their JSON type: 18 goes out as 18 and 12.5 as 12.5, while the text "18"
    // takes the second path and becomes 18.0. A value Qt cannot convert to a number becomes 0.
    if (rate.typeId() == QMetaType::LongLong || rate.typeId() == QMetaType::Int)
        return rate.toLongLong();
    return rate.toDouble();
}

QCoro::Task<std::optional<TaxFieldErrors>> writeTax(QString operation, std::function<QCoro::Task<Json>()> write)
{
    try {
        // write is held by value in this coroutine's frame, so the request lambda and its captured
        // values last until the await ends.
        auto written = withAuthRetry<Json>(operation, write);
        co_await written;
    } catch (const std::exception &error) {
        co_return refusedWrite(operation, error);
    }
    co_return std::nullopt;
}

} // namespace

TaxsettingsService::TaxsettingsService(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<TaxsettingsModel>>> TaxsettingsService::fetchTaxes() const
{
    BackendClient *client = client_;
    auto query = [client]() { return client->from(taxTable).select().execute(); };
    auto read = readList<TaxsettingsModel>(QStringLiteral("fetchTaxes"), query);
    co_return co_await read;
}

QCoro::Task<std::optional<TaxFieldErrors>> TaxsettingsService::createTax(QString name, QVariant rate,
                                                                         bool isDefault) const
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    const Json row = {{"store_id", jsonfield::value(storeId)},
                      {"name", name.toStdString()},
                      {"rate", rateJson(rate)},
                      {"is_default", isDefault}};
    BackendClient *client = client_;
    auto written = writeTax(QStringLiteral("createTax"),
                            [client, row]() { return client->from(taxTable).insert(row).execute(); });
    co_return co_await written;
}

QCoro::Task<std::optional<TaxFieldErrors>> TaxsettingsService::updateTax(QString id, QString name, QVariant rate,
                                                                         bool isDefault) const
{
    const QString storeId = sessionStoreId(*client_).value_or(QString());
    const Json values = {{"name", name.toStdString()}, {"rate", rateJson(rate)}, {"is_default", isDefault}};
    BackendClient *client = client_;
    auto written = writeTax(QStringLiteral("updateTax"), [client, values, id, storeId]() {
        // Both filters must match, so an id that belongs to another store changes no row.
        return client->from(taxTable).update(values).eq(QStringLiteral("id"), id).eq(QStringLiteral("store_id"), storeId).execute();
    });
    co_return co_await written;
}

QCoro::Task<bool> TaxsettingsService::deleteTax(QString id) const
{
    auto removed = deleteStoreRow(*client_, QStringLiteral("deleteTax"), taxTable, id);
    co_return co_await removed;
}

} // namespace orvek
