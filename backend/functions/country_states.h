#pragma once

#include <optional>
#include <string>

namespace orvek::backend::functions {

// The countries and their states that the sign-up form offers (the application's
// countries asset, built into the backend too).
bool isKnownCountry(const std::string &isoCode);
bool isStateOfCountry(const std::string &isoCode, const std::string &state);

// A country's regional settings as the application's localisation list gives them.
struct CountryRegion
{
    std::string locale;
    std::string timeZone;
    std::string currencyCode;
    std::string currencyFormat;
    std::string integerFormat;
    std::string decimalFormat;
    std::string percentFormat;
};
// Nothing for a country the list lacks.
std::optional<CountryRegion> regionOfCountry(const std::string &isoCode);

} // namespace orvek::backend::functions
