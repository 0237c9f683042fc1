/*
 * Answers questions about countries from two JSON lists built into the program as Qt resources.
 * Each list is read once, on first use, into a table that later calls share and only search. A
 * resource that cannot be opened or does not hold a JSON array leaves its table empty, so lookups
 * find nothing instead of throwing. The tables are independent: a country found in one need not be
 * in the other.
 */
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
    // A function-local static is initialised by exactly one thread while others wait, so no lock
    // is needed. An empty result is kept as well; the read is not tried again.
    static const StatesByCountry table = [] {
        StatesByCountry result;
        QFile file(QStringLiteral(":/backend/countries_states.json"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        // With exceptions turned off, broken JSON gives a discarded value, which the array test
        // below rejects.
        const auto countries = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
        if (!countries.is_array())
            return result;
        for (const auto &country : countries) {
            const auto code = country.find("iso_code");
            const auto states = country.find("states");
            if (code == country.end() || !code->is_string() || states == country.end() || !states->is_array())
                continue;
            // The entry is made before any state is added, so a country with an empty list is
            // known but has no states. Two entries with the same code are merged.
            auto &entry = result[code->get<std::string>()];
            for (const auto &state : *states)
                if (state.is_string())
                    entry.insert(state.get<std::string>());
        }
        return result;
    }();
    return table;
}

// A missing key and a value that is not a string both read as empty, so one absent setting does
// not drop the country.
std::string regionText(const nlohmann::ordered_json &entry, const char *key)
{
    const auto found = entry.find(key);
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

using RegionsByCountry = std::map<std::string, CountryRegion>;

const RegionsByCountry &regionsByCountry()
{
    static const RegionsByCountry table = [] {
        RegionsByCountry result;
        QFile file(QStringLiteral(":/backend/currency_code.json"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        const auto countries = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
        if (!countries.is_array())
            return result;
        for (const auto &country : countries) {
            if (!country.is_object())
                continue;
            // Without a currency object the five currency and number fields stay empty, while
            // locale and time zone are still kept.
            const auto currencyBlock = country.find("currency");
            const nlohmann::ordered_json currency = currencyBlock != country.end() && currencyBlock->is_object()
                                                        ? *currencyBlock
                                                        : nlohmann::ordered_json::object();
            const std::string code = regionText(country, "iso_code");
            // The first entry for a code wins here, unlike the states table, which merges them.
            if (code.empty() || result.count(code))
                continue;
            // Filled by position, so this order must follow the declaration of CountryRegion; the
            // fields are all strings, and a swap would still compile.
            result[code] = CountryRegion{regionText(country, "locale"),          regionText(country, "timezone"),
                                         regionText(currency, "code"),           regionText(currency, "format"),
                                         regionText(currency, "integer_format"), regionText(currency, "decimal_format"),
                                         regionText(currency, "percentage_format")};
        }
        return result;
    }();
    return table;
}

} // namespace

std::optional<CountryRegion> regionOfCountry(const std::string &isoCode)
{
    const auto it = regionsByCountry().find(isoCode);
    if (it == regionsByCountry().end())
        return std::nullopt;
    return it->second;
}

// The code must match exactly, including case.
bool isKnownCountry(const std::string &isoCode)
{
    return statesByCountry().count(isoCode) > 0;
}

// An unknown country gives false, the same as an unknown state.
bool isStateOfCountry(const std::string &isoCode, const std::string &state)
{
    const auto it = statesByCountry().find(isoCode);
    return it != statesByCountry().end() && it->second.count(state) > 0;
}

} // namespace orvek::backend::functions
