#pragma once

#include "backend/db/database.h"

#include <QByteArray>

#include <string>
#include <vector>

// Members sign in with a phone and a PIN, and a phone is shared by every member
// of a store. Beside each member's Argon2id hash lies a lookup key: a keyed
// hash (HMAC-SHA-256 under the data directory's PIN lookup secret) of the
// phone's digits and the PIN. Finding the member costs that one cheap hash and
// one indexed read; the slow Argon2id check then runs for that member only,
// however many members share the phone. The key tells nothing without the
// secret, which lives in its own owner-only file and never in the database.
namespace orvek::backend::auth {

std::string pinLookupKey(const QByteArray &secret, const std::string &phone, const std::string &pin);

// What a member row keeps of a PIN: its hash, and its lookup key (null when
// the member has no sign-in phone).
struct StoredPin
{
    std::string hash;
    nlohmann::ordered_json lookup;
};
StoredPin storedPin(const QByteArray &secret, const std::string &phone, const std::string &pin);

// Gives the member a new PIN; the member's own phone keys its lookup.
void setMemberPin(db::Database &db, const QByteArray &secret, const std::string &memberId, const std::string &pin);

// The member rows (id, store_id, role_id, display_name, is_owner, is_active,
// phone, user_id, created_at) that sign in with this phone (digits compared)
// and this PIN, oldest first. Rows stored before lookup keys existed are
// checked hash by hash and get their key when they match. When no hash was
// checked at all, one check is spent on nothing, so that an unknown phone, a
// wrong PIN and a right one take alike.
std::vector<nlohmann::ordered_json> membersWithPin(db::Database &db, const QByteArray &secret,
                                                   const std::string &phone, const std::string &pin);

// Whether a member under this phone other than `except` has this PIN.
bool pinTakenUnderPhone(db::Database &db, const QByteArray &secret, const std::string &phone, const std::string &pin,
                        const std::string &except = {});

// A data directory given a new lookup secret (a lost secret file, a database
// moved without it) would find nobody: its keys are dropped, and each member
// is found by hash again until their next sign-in keys them anew. Run at start.
void alignPinLookups(db::Database &db, const QByteArray &secret);

} // namespace orvek::backend::auth
