/*
 * Creates a store for a caller who has proved a phone number: the store row, its defaults and the
 * owner's membership. The checks run from the phone number through the caller's session to the
 * form fields, and the first that fails decides the answer. The writes then follow in an order set
 * by their data, since the membership needs both the store's id and the owner role that the
 * defaults return.
 */
#include "backend/auth/member_pins.h"
#include "backend/auth/pin_hash.h"
#include "backend/auth/sessions.h"
#include "backend/functions/country_states.h"
#include "backend/functions/signup_functions.h"
#include "backend/functions/signup_inputs.h"
#include "backend/functions/store_defaults.h"
#include "backend/schema/value_codec.h"
#include "names/name_rule.h"

#include <QString>

namespace orvek::backend::functions {

namespace {

// Compared with QString::size(), which counts UTF-16 units, so a character outside the basic
// plane, such as most emoji, takes two. The refusal text repeats the number.
constexpr qsizetype kMaxAddressLength = 500;

rpc::CallResult refuse(int status, const std::string &message)
{
    return rpc::CallResult::with(status, {{"success", false}, {"message", message}});
}

// Trimmed, and measured in characters rather than bytes.
QString trimmed(const nlohmann::ordered_json &body, const char *key)
{
    return QString::fromStdString(bodyText(body, key)).trimmed();
}

} // namespace

// Everything is checked before the first write; the writes share the request's
// transaction, so a store is created whole or not at all.
rpc::CallResult onboardNewStore(rpc::CallContext &context)
{
    const auto phone = phoneDigits(bodyText(context.body, "mobile_number"));
    if (!phone)
        return invalidPhone();
    // Only the number that the sign-up code proved can own the new store.
    if (auth::normalizePhone(context.caller.phone) != *phone || context.caller.userId.empty())
        return refuse(403, "Verify this mobile number before creating a store");
    // Asked only after the caller has shown that the number is theirs, so others get the 403 and
    // do not learn whether it is registered.
    if (isRegisteredPhone(context.db, *phone))
        return refuse(409, "This mobile number is already registered. Please sign in.");

    // Trimmed before it is judged and stored, so the length limit applies to the name as it will
    // be kept.
    const std::string name = names::trimmedName(bodyText(context.body, "business_name"));
    const QString address = trimmed(context.body, "address");
    const std::string pin = bodyText(context.body, "pin");
    // Upper-cased before the lookup, so "us" is checked and stored as "US". The state below is
    // only trimmed and keeps its case.
    const std::string country = trimmed(context.body, "country_code").toUpper().toStdString();
    const std::string state = trimmed(context.body, "state").toStdString();
    const std::string source = bodyText(context.body, "signup_source");
    if (names::nameFault(names::NameKind::Store, name) != names::NameFault::None)
        return refuse(400, "Store name is required: at least one visible character and at most "
                               + std::to_string(names::longestName(names::NameKind::Store)) + " characters");
    // The address is already trimmed, so one made of spaces alone is empty here.
    if (address.isEmpty() || address.size() > kMaxAddressLength)
        return refuse(400, "Address is required (at most 500 characters)");
    if (!auth::isWellFormedPin(pin))
        return refuse(400, "PIN must be 6 digits");
    if (!isKnownCountry(country))
        return refuse(400, "Choose a country from the list");
    // Depends on the country, so it comes after the country has been found valid.
    if (!isStateOfCountry(country, state))
        return refuse(400, "Choose a state of the selected country");

    // The id, the time and the stored form of the phone are made once and shared by the store and
    // member rows, which therefore agree exactly.
    const std::string storeId = schema::newUuid();
    const std::string now = schema::nowTimestamp();
    const std::string mobile = storedPhone(*phone);
    const nlohmann::ordered_json metadata = {{"country_code", country}, {"state", state}};
    context.db.query("INSERT INTO stores (id, name, address, phone, signup_source, metadata, created_at, updated_at) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     {storeId, name, address.toStdString(), mobile, source.empty() ? "self" : source,
                      metadata.dump(), now, now});
    // Runs between the two inserts: it works on the new store's id and returns the role id that
    // the owner's row refers to.
    const std::string ownerRole = createStoreDefaults(context.db, storeId, country);
    const auth::StoredPin stored = auth::storedPin(context.db, mobile, pin);
    // The row carries the caller's user id from the start, so a later PIN sign-in finds the
    // membership already linked and need not create a user.
    context.db.query("INSERT INTO store_members (id, store_id, user_id, phone, display_name, role, role_id, is_active, "
                     "is_owner, pin_hash, pin_key, created_at, updated_at) "
                     "VALUES (?, ?, ?, ?, ?, 'owner', ?, 1, 1, ?, ?, ?, ?)",
                     {schema::newUuid(), storeId, context.caller.userId, mobile, "Owner", ownerRole, stored.hash,
                      stored.key, now, now});

    // The flags are constants because this point is reached only after every write above has run.
    return rpc::CallResult::ok({{"message", "Store created"},
                                {"store_id", storeId},
                                {"user_id", context.caller.userId},
                                {"password_set", true},
                                {"phone_set", true},
                                {"owner_member_created", true},
                                {"mobile_number", mobile}});
}

} // namespace orvek::backend::functions
