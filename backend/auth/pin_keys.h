#pragma once

#include "backend/db/database.h"

#include <QByteArray>

#include <string>

// The key a member is found by at sign-in: Argon2id of the phone's digits and
// the PIN, salted per phone from a salt the data directory makes once. It
// depends on nothing outside the database, so no lost or replaced file can
// make every member unfindable, and it is as slow to guess from a copy of the
// database as the PIN's own hash beside it. Every sign-in makes exactly one
// key, whether or not the phone is known, so all answers take alike.
namespace orvek::backend::auth {

class PinKeys
{
public:
    // Makes the data directory's salt, and fixes the cost keys are made at,
    // when it has none yet. Run at start, before any request.
    static void prepare(db::Database &db);
    // The data directory's; throws when it was never prepared.
    static PinKeys of(db::Database &db);

    // The key of a phone's digits and a PIN (64 hex digits).
    std::string keyOf(const std::string &digits, const std::string &pin) const;

private:
    QByteArray m_salt;
    unsigned long long m_opsLimit = 0;
    std::size_t m_memLimit = 0;
};

} // namespace orvek::backend::auth
