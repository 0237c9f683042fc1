/*
 * Reads and updates one store's settings row and reads the countries asset. fetch() and update()
 * take the store id from the client's session and hand it to the ForStore variants, which make the
 * request and can also be called directly with a known id. Each request is built in a lambda given
 * to withAuthRetry, and a std::exception ends in a report and an empty result. Reading the
 * countries needs no client, so it also works when client_ is null.
 */
#include "store/services/localisation_services.h"

#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

#include <QFile>
#include <stdexcept>

namespace orvek {

namespace {

constexpr auto settingsTable = "store_settings";

} // namespace

LocalisationServices::LocalisationServices(BackendClient *client)
    : client_(client), countriesAsset_(QString::fromLatin1(countriesAssetPath))
{
}

QString LocalisationServices::sessionStore() const
{
    return client_ ? sessionStoreId(*client_).value_or(QString()) : QString();
}

QCoro::Task<std::optional<LocalisationModel>> LocalisationServices::fetch()
{
    // fetchForStore takes the id by reference and may suspend, so the id is kept in this
    // coroutine's frame until the await is over.
    const QString storeId = sessionStore();
    co_return co_await fetchForStore(storeId);
}

QCoro::Task<std::optional<LocalisationModel>> LocalisationServices::fetchForStore(const QString &storeId)
{
    // An empty id or a null client ends the call before a request is built and is not reported as
    // a failure.
    if (storeId.isEmpty() || !client_)
        co_return std::nullopt;
    const QString operation = QStringLiteral("localisation_fetch");
    try {
        BackendClient *backend = client_;
        auto read = withAuthRetry<Json>(operation, [backend, storeId] {
            return backend->from(QString::fromLatin1(settingsTable))
                .select()
                .eq(QStringLiteral("store_id"), storeId)
                .maybeSingle()
                .execute();
        });
        const Json row = co_await read;
        // No matching row is a normal answer: it gives nothing without a report, unlike an
        // exception.
        if (row.is_null())
            co_return std::nullopt;
        co_return LocalisationModel::fromJson(row);
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> LocalisationServices::update(const LocalisationModel &model)
{
    const QString storeId = sessionStore();
    co_return co_await updateForStore(storeId, model);
}

QCoro::Task<bool> LocalisationServices::updateForStore(const QString &storeId, const LocalisationModel &model)
{
    if (storeId.isEmpty() || !client_)
        co_return false;
    const QString operation = QStringLiteral("localisation_update");
    try {
        BackendClient *backend = client_;
        const auto body = updateBody(storeId, model);
        auto write = withAuthRetry<Json>(operation, [backend, storeId, body] {
            return backend->from(QString::fromLatin1(settingsTable))
                .update(body)
                .eq(QStringLiteral("store_id"), storeId)
                .execute();
        });
        co_await write;
        co_return true;
    } catch (const std::exception &error) {
        showPermissionRefusal(error);
        reportServiceFailure(operation, error);
    }
    co_return false;
}

nlohmann::ordered_json LocalisationServices::updateBody(const QString &storeId, const LocalisationModel &model)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    const auto all = model.toJson();
    // Nulls are left out so that the update does not touch their columns: {"a": 1, "b": null} for
    // store s1 becomes {"a": 1, "store_id": "s1"}.
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.value().is_null())
            body[it.key()] = it.value();
    }
    // Set after the loop so that the given id wins over a store_id coming from the model.
    body["store_id"] = storeId.toStdString();
    return body;
}

QCoro::Task<QList<CountyModel>> LocalisationServices::fetchCountries()
{
    QFile file(countriesAsset_);
    if (!file.open(QIODevice::ReadOnly)) {
        reportServiceFailure(QStringLiteral("localisation_fetch_countries"),
                             QStringLiteral("cannot read %1: %2").arg(countriesAsset_, file.errorString()));
        co_return {};
    }
    // A parse error gives the same empty list as a file that cannot be opened, so the list alone
    // does not tell a failure from an empty asset.
    try {
        co_return countyModelFromJson(QString::fromUtf8(file.readAll()));
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("localisation_fetch_countries"), error);
    }
    co_return {};
}

} // namespace orvek
