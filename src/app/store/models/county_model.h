#pragma once

#include "json/ordered_json_fwd.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orvek {

// The currency block of a country in the countries asset. A missing key stays a
// null QString, so "absent" and "empty" remain distinguishable on the way back out.
struct Currency
{
    QString code;
    QString symbol;
    QString format;
    QString integerFormat;
    QString decimalFormat;
    QString percentageFormat;

    static Currency fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    QVariantMap toVariantMap() const;
};

// One country of the countries asset ("assets/helps/currency_code.json").
struct CountyModel
{
    QString name;
    QString isoCode;
    QString locale;
    QString timezone;
    QString phonePrefix;
    QString flagUrl;
    std::optional<Currency> currency;

    static CountyModel fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
    QVariantMap toVariantMap() const;
    static CountyModel fromVariantMap(const QVariantMap &map);
};

// Parses the asset's text; throws nlohmann::json::exception on malformed text or
// when the top level is not an array.
QList<CountyModel> countyModelFromJson(const QString &text);

// Where the app keeps the countries asset.
inline constexpr auto countriesAssetPath = ":/assets/helps/currency_code.json";

} // namespace orvek
