#pragma once

#include "backend/db/database.h"
#include "json/ordered_json.h"

#include <QByteArray>

#include <string>
#include <utility>
#include <vector>

// Members sign in with a phone and a PIN, and a phone is shared by every member
// of a store. Beside each member's Argon2id hash lies a key (auth/pin_keys.h)
// of the phone's digits and the PIN: making it costs one Argon2id, and one
// indexed read then finds the member, however many members share the phone.
//
// Members whose PIN was set before keys existed carry instead a lookup of the
// older kind, HMAC-SHA-256 under the data directory's `pin-lookup-secret`
// (a file beside the database, never in it), or nothing at all when that
// secret changed since. The first are found by that lookup and checked by
// their hash, the others by hash alone (on all cores); a right PIN gives
// either its key, and a new PIN always has one. Only active members are
// checked by hash at sign-in: a deactivated member signs in no more, so an old
// one who never will costs the sign-ins nothing.
namespace orvek::backend::auth {

// The older lookup: HMAC-SHA-256 under the secret.
std::string pinLookupKey(const QByteArray &secret, const std::string &phone, const std::string &pin);

// What a member row keeps of a PIN: its hash, and its key (null when the member
// has no sign-in phone).
struct StoredPin
{
    std::string hash;
    nlohmann::ordered_json key;
};
StoredPin storedPin(db::Database &db, const std::string &phone, const std::string &pin);

// Gives the member a new PIN; the member's own phone keys it.
void setMemberPin(db::Database &db, const std::string &memberId, const std::string &pin);

// The members found for a phone and PIN, and the keys that members found
// without one are to be given. Finding reads and hashes but writes nothing, so
// it may run outside any write; the keys are stored afterwards.
struct PinMatches
{
    // Member rows (id, store_id, role_id, display_name, is_owner, is_active,
    // phone, user_id, created_at), oldest first.
    std::vector<nlohmann::ordered_json> members;
    std::vector<std::pair<std::string, std::string>> keysToStore; // member id, key
};
enum class HashChecks { ActiveMembers, EveryMember };
PinMatches findMembersWithPin(db::Database &db, const QByteArray &legacySecret, const std::string &phone,
                              const std::string &pin, HashChecks checks = HashChecks::ActiveMembers);
// Stores the keys found, unless the member's PIN changed meanwhile.
void storeFoundKeys(db::Database &db, const PinMatches &matches);
// Both at once, for a handler inside its write.
std::vector<nlohmann::ordered_json> membersWithPin(db::Database &db, const QByteArray &legacySecret,
                                                   const std::string &phone, const std::string &pin,
                                                   HashChecks checks = HashChecks::ActiveMembers);

// Whether a member under this phone other than `except` has this PIN, any
// member at all, deactivated ones too.
bool pinTakenUnderPhone(db::Database &db, const QByteArray &legacySecret, const std::string &phone,
                        const std::string &pin, const std::string &except = {});

// A data directory given a new lookup secret (a lost secret file, a database
// moved without it) would find no member by the older lookups: they are
// dropped, and those members are found by hash until their next right PIN
// gives them a key. Keys need no secret and stay. Run at start.
void alignPinLookups(db::Database &db, const QByteArray &secret);

} // namespace orvek::backend::auth
