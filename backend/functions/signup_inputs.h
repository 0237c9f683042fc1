#pragma once

#include "backend/auth/otp_store.h"
#include "backend/db/database.h"
#include "backend/rpc/registry.h"
#include "json/ordered_json_fwd.h"

#include <optional>
#include <string>

namespace orvek::backend::functions {

// The body's text under `key`; empty when absent or not a text.
std::string bodyText(const nlohmann::ordered_json &body, const char *key);
// The number as digits only, when it has a plausible length (6 to 15 digits).
std::optional<std::string> phoneDigits(const std::string &raw);
// How stores keep a phone: a plus sign and the digits, no blanks.
std::string storedPhone(const std::string &digits);
// Whether an active member of any store signs in with this number.
bool isRegisteredPhone(db::Database &db, const std::string &digits);
// The answer to a failed code check (returned, so the attempt count is kept).
rpc::CallResult otpRefusal(auth::OtpCheck check);
rpc::CallResult invalidPhone();

} // namespace orvek::backend::functions
