#pragma once

#include "json/ordered_json_fwd.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvek {

// One country of "assets/helps/countries_states.json" with its states.
struct CountyStateModel
{
    QString name;
    QString flagUrl;
    QStringList states;
    QString isoCode;

    static CountyStateModel fromJson(const nlohmann::ordered_json &json);
    nlohmann::ordered_json toJson() const;
};

// Throws on malformed text, a top level that is not an array, or a field of the wrong kind.
QList<CountyStateModel> countyStateModelFromJson(const QString &text);

inline constexpr auto countriesStatesAssetPath = ":/assets/helps/countries_states.json";

} // namespace orvek
