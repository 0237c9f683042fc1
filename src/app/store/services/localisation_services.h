#pragma once

#include "store/models/county_model.h"
#include "store/models/localisation_model.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// Reads and writes the store's "store_settings" row over the client it is handed
// (none: no backend, only the countries asset is read) and reads the countries
// asset. Failures are logged and reported, and come back as the empty value.
class LocalisationServices
{
public:
    explicit LocalisationServices(BackendClient *client = nullptr);

    // The store's row, or nothing (nobody signed in, no row, or a failure).
    QCoro::Task<std::optional<LocalisationModel>> fetch();
    QCoro::Task<std::optional<LocalisationModel>> fetchForStore(const QString &storeId);

    // Sends the model's non-null keys to the store's row; true when sent without error.
    QCoro::Task<bool> update(const LocalisationModel &model);
    QCoro::Task<bool> updateForStore(const QString &storeId, const LocalisationModel &model);

    QCoro::Task<QList<CountyModel>> fetchCountries();

    void setCountriesAsset(const QString &path) { countriesAsset_ = path; }

    // The body of an update: the model's keys without nulls, scoped to the store.
    static nlohmann::ordered_json updateBody(const QString &storeId, const LocalisationModel &model);

private:
    // The store of the client's session; "" when nobody is signed in.
    QString sessionStore() const;

    BackendClient *client_ = nullptr;
    QString countriesAsset_;
};

} // namespace orvek
