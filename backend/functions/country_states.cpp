#include "backend/functions/country_states.h"

#include "json/ordered_json.h"

#include <QFile>

#include <map>
#include <set>

namespace orvek::backend::functions {

namespace {

using StatesByCountry = std::map<std::string, std::set<std::string>>;

const StatesByCountry &statesByCountry()
{
    static const StatesByCountry table = [] {
        StatesByCountry result;
        QFile file(QStringLiteral(":/backend/countries_states.json"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const auto countries = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        if (!countries.is_array())
            return result;
        for (const auto &country : countries) {
            const auto code = country.find("iso_code");
            const auto states = country.find("states");
            if (code == country.end() || !code->is_string() || states == country.end() || !states->is_array())
                continue;
            auto &entry = result[code->get<std::string>()];
            for (const auto &state : *states)
                if (state.is_string())
                    entry.insert(state.get<std::string>());
        }
        return result;
    }();
    return table;
}

} // namespace

bool isKnownCountry(const std::string &isoCode)
{
    return statesByCountry().count(isoCode) > 0;
}

bool isStateOfCountry(const std::string &isoCode, const std::string &state)
{
    const auto it = statesByCountry().find(isoCode);
    return it != statesByCountry().end() && it->second.count(state) > 0;
}

} // namespace orvek::backend::functions
