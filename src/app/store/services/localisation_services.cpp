#include "store/services/localisation_services.h"

#include "core/exceptions/exception_reporter.h"
#include "core/exceptions/permission_refusal.h"
#include "core/session/session.h"
#include "platform/backend_client/backend_client.h"

#include <QFile>
#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcLocalisation, "orvek.localisation")

namespace orvek {

namespace {

// The failure convention of services: one log line, and the error to the reporter
// under the operation's name.
void reportFailure(const char *operation, const QString &logLine)
{
    qCWarning(lcLocalisation).noquote() << logLine;
    ExceptionReporter::reportError(logLine, QString(), QString::fromLatin1(operation));
}

constexpr auto settingsTable = "store_settings";

} // namespace

LocalisationServices::LocalisationServices()
    : countriesAsset_(QString::fromLatin1(countriesAssetPath))
{
}

BackendClient *LocalisationServices::client() const
{
    if (client_)
        return client_;
    if (BackendClient::isInitialized())
        return &BackendClient::instance();
    throw std::runtime_error("the backend client is not initialised");
}

QString LocalisationServices::sessionStore() const
{
    const BackendClient *backend = client_ ? client_ : BackendClient::isInitialized() ? &BackendClient::instance() : nullptr;
    return backend ? sessionStoreId(*backend).value_or(QString()) : QString();
}

QCoro::Task<std::optional<LocalisationModel>> LocalisationServices::fetch()
{
    const QString storeId = sessionStore();
    co_return co_await fetchForStore(storeId);
}

QCoro::Task<std::optional<LocalisationModel>> LocalisationServices::fetchForStore(const QString &storeId)
{
    if (storeId.isEmpty())
        co_return std::nullopt;
    try {
        const Json row = co_await client()
                             ->from(QString::fromLatin1(settingsTable))
                             .select()
                             .eq(QStringLiteral("store_id"), storeId)
                             .maybeSingle()
                             .execute();
        if (row.is_null())
            co_return std::nullopt;
        co_return LocalisationModel::fromJson(row);
    } catch (const PostgrestException &error) {
        reportFailure("localisation_fetch", QStringLiteral("Localisation.fetch error: %1").arg(error.message()));
    } catch (const std::exception &error) {
        reportFailure("localisation_fetch",
                      QStringLiteral("Localisation.fetch unexpected: %1").arg(QString::fromUtf8(error.what())));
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
    if (storeId.isEmpty())
        co_return false;
    try {
        co_await client()
            ->from(QString::fromLatin1(settingsTable))
            .update(updateBody(storeId, model))
            .eq(QStringLiteral("store_id"), storeId)
            .execute();
        co_return true;
    } catch (const PostgrestException &error) {
        showPermissionRefusal(error);
        reportFailure("localisation_update", QStringLiteral("Localisation.update error: %1").arg(error.message()));
    } catch (const std::exception &error) {
        reportFailure("localisation_update",
                      QStringLiteral("Localisation.update unexpected: %1").arg(QString::fromUtf8(error.what())));
    }
    co_return false;
}

nlohmann::ordered_json LocalisationServices::updateBody(const QString &storeId, const LocalisationModel &model)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    const auto all = model.toJson();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.value().is_null())
            body[it.key()] = it.value();
    }
    body["store_id"] = storeId.toStdString();
    return body;
}

QCoro::Task<QList<CountyModel>> LocalisationServices::fetchCountries()
{
    QFile file(countriesAsset_);
    if (!file.open(QIODevice::ReadOnly)) {
        reportFailure("localisation_fetch_countries",
                      QStringLiteral("Localisation.fetchCountries unexpected: cannot read %1: %2")
                          .arg(countriesAsset_, file.errorString()));
        co_return {};
    }
    try {
        co_return countyModelFromJson(QString::fromUtf8(file.readAll()));
    } catch (const std::exception &error) {
        reportFailure("localisation_fetch_countries",
                      QStringLiteral("Localisation.fetchCountries unexpected: %1").arg(QString::fromUtf8(error.what())));
    }
    co_return {};
}

} // namespace orvek
