/*
 * Loads the list of countries from an asset file and builds the JSON body of a localisation
 * update. A failed countries read ends in a logged warning and an empty list, so callers see no
 * exception and cannot tell it from a list that is empty. The calls that take no store id first
 * await one from storeIdSource_, which starts out as a function answering an empty id.
 */
#include "modules/localisation/services/localisation_services.h"

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLocalisation, "orvek.localisation")

namespace orvek {

namespace {

void reportFailure(const char *operation, const QString &logLine)
{
    qCWarning(lcLocalisation).noquote() << logLine;
    Q_UNUSED(operation);
}

QCoro::Task<QString> noStoreId()
{
    co_return QString();
}

} // namespace

LocalisationServices::LocalisationServices()
    : storeIdSource_(noStoreId), countriesAsset_(QString::fromLatin1(countriesAssetPath))
{
}

QCoro::Task<std::optional<LocalisationModel>> LocalisationServices::fetch()
{
    // The id is kept in a local because fetchForStore takes it by reference and it must stay alive
    // until that task ends.
    const QString storeId = co_await storeIdSource_();
    co_return co_await fetchForStore(storeId);
}

QCoro::Task<std::optional<LocalisationModel>> LocalisationServices::fetchForStore(const QString &storeId)
{
    if (storeId.isEmpty())
        co_return std::nullopt;
    co_return std::nullopt;
}

QCoro::Task<bool> LocalisationServices::update(const LocalisationModel &model)
{
    const QString storeId = co_await storeIdSource_();
    co_return co_await updateForStore(storeId, model);
}

QCoro::Task<bool> LocalisationServices::updateForStore(const QString &storeId, const LocalisationModel &model)
{
    if (storeId.isEmpty())
        co_return false;
    Q_UNUSED(model);
    co_return false;
}

nlohmann::ordered_json LocalisationServices::updateBody(const QString &storeId, const LocalisationModel &model)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    const auto all = model.toJson();
    for (auto it = all.begin(); it != all.end(); ++it) {
        // Unset fields are null in toJson and are left out. A model with only the tax id "T1", for
        // store "s1", gives just tax_id and store_id. Nulls nested inside the metadata are not
        // filtered.
        if (!it.value().is_null())
            body[it.key()] = it.value();
    }
    // Written after the loop so that the given store id replaces the one the model may carry.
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
        // Parsing stays inside the try because countyModelFromJson throws on malformed text and on
        // anything but an array.
        co_return countyModelFromJson(QString::fromUtf8(file.readAll()));
    } catch (const std::exception &error) {
        reportFailure("localisation_fetch_countries",
                      QStringLiteral("Localisation.fetchCountries unexpected: %1").arg(QString::fromUtf8(error.what())));
    }
    co_return {};
}

} // namespace orvek
