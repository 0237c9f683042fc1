/*
 * Parses a list of countries with their states from JSON text and writes single countries back.
 * The text is parsed first, then each element goes through CountyStateModel::fromJson, which reads
 * its plain fields through textField. A wrong type anywhere raises std::invalid_argument, so the
 * caller gets the complete list or an exception.
 */
#include "modules/storedetails/models/county_state_model.h"

#include <stdexcept>

namespace orvek {

namespace {

// Treats an absent key and a null alike, as an empty text, but refuses other types: a number under
// "name" raises an error that names the key.
QString textField(const nlohmann::ordered_json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return {};
    if (!it->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

CountyStateModel CountyStateModel::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("a country is not an object");
    // Fields are filled by position; the empty braces hold the place of the states, which are
    // appended below.
    CountyStateModel model{textField(json, "name"), textField(json, "flag_url"), {}, textField(json, "iso_code")};
    const auto states = json.find("states");
    if (states != json.end() && !states->is_null()) {
        if (!states->is_array())
            throw std::invalid_argument("\"states\" is not a list");
        for (const auto &state : *states) {
            if (!state.is_string())
                throw std::invalid_argument("a state is not a text");
            model.states.append(QString::fromStdString(state.get<std::string>()));
        }
    }
    return model;
}

nlohmann::ordered_json CountyStateModel::toJson() const
{
    nlohmann::ordered_json states = nlohmann::ordered_json::array();
    // The this-> is needed because the local array hides the member of the same name.
    for (const QString &state : this->states)
        states.push_back(state.toStdString());
    return {{"name", name.toStdString()}, {"flag_url", flagUrl.toStdString()}, {"states", states},
            {"iso_code", isoCode.toStdString()}};
}

QList<CountyStateModel> countyStateModelFromJson(const QString &text)
{
    // Text that is not valid JSON, the empty text included, makes the library throw its own parse
    // error before the checks below.
    const auto json = nlohmann::ordered_json::parse(text.toStdString());
    if (!json.is_array())
        throw std::invalid_argument("the countries list is not an array");
    QList<CountyStateModel> countries;
    for (const auto &country : json)
        countries.append(CountyStateModel::fromJson(country));
    return countries;
}

} // namespace orvek
