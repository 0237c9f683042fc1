/*
 * Reads and writes countries with their states, one object at a time through fromJson or a whole
 * list through parseModelList.
 */
#include "store/models/county_state_model.h"

#include "core/utils/json_fields.h"

namespace orvek {

CountyStateModel CountyStateModel::fromJson(const nlohmann::ordered_json &json)
{
    const Json &o = jsonfield::requireObject(json, "a country");
    return CountyStateModel{jsonfield::text(o, "name").value_or(QString()),
                            jsonfield::text(o, "flag_url").value_or(QString()), jsonfield::textList(o, "states"),
                            jsonfield::text(o, "iso_code").value_or(QString())};
}

nlohmann::ordered_json CountyStateModel::toJson() const
{
    // The conversion to std::string loses the difference between null and empty, so a missing
    // name, flag or code is written as "".
    return {{"name", name.toStdString()}, {"flag_url", flagUrl.toStdString()}, {"states", jsonfield::value(states)},
            {"iso_code", isoCode.toStdString()}};
}

QList<CountyStateModel> countyStateModelFromJson(const QString &text)
{
    return parseModelList<CountyStateModel>(text);
}

} // namespace orvek
