#pragma once

#include <string>

namespace orvek::backend::functions {

// The countries and their states that the sign-up form offers (the application's
// countries asset, built into the backend too).
bool isKnownCountry(const std::string &isoCode);
bool isStateOfCountry(const std::string &isoCode, const std::string &state);

} // namespace orvek::backend::functions
