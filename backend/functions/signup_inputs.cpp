/*
 * Turns request bodies into checked phone numbers and gives the sign-up and PIN reset calls the
 * same refusals.
 */
#include "backend/functions/signup_inputs.h"

#include "backend/auth/sessions.h"

namespace orvek::backend::functions {

std::string bodyText(const nlohmann::ordered_json &body, const char *key)
{
    const auto it = body.find(key);
    // A body that is not a JSON object also ends here with empty text, because find then returns
    // end().
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<std::string> phoneDigits(const std::string &raw)
{
    const std::string digits = auth::normalizePhone(raw);
    // Both bounds are inclusive: 6 and 15 digits pass, 5 and 16 do not.
    if (digits.size() < 6 || digits.size() > 15)
        return std::nullopt;
    return digits;
}

std::string storedPhone(const std::string &digits)
{
    return "+" + digits;
}

bool isRegisteredPhone(db::Database &db, const std::string &digits)
{
    // Stored numbers may carry a plus sign, so each is normalised before comparing; an SQL match
    // on the bare digits would miss them.
    for (const auto &row : db.query("SELECT phone FROM store_members WHERE phone IS NOT NULL AND is_active = 1"))
        if (row["phone"].is_string() && auth::normalizePhone(row["phone"].get<std::string>()) == digits)
            return true;
    return false;
}

rpc::CallResult otpRefusal(auth::OtpCheck check)
{
    switch (check) {
    case auth::OtpCheck::Expired:
        return rpc::CallResult::with(400, {{"success", false}, {"message", "OTP has expired. Request a new one."}});
    case auth::OtpCheck::TooManyAttempts:
        return rpc::CallResult::with(429, {{"success", false}, {"message", "Too many attempts. Request a new OTP."}});
    case auth::OtpCheck::NotFound:
        return rpc::CallResult::with(400, {{"success", false}, {"message", "No OTP was requested for this number"}});
    // Every other value lands here, even Ok, so callers must test for Ok first.
    default:
        return rpc::CallResult::with(400, {{"success", false}, {"message", "Invalid OTP"}});
    }
}

rpc::CallResult invalidPhone()
{
    return rpc::CallResult::with(400, {{"success", false}, {"message", "Enter a valid mobile number"}});
}

} // namespace orvek::backend::functions
