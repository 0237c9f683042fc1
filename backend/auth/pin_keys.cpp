/*
 * Derives the repeatable key under which a member can be looked up from phone digits and PIN.
 * prepare stores a salt and a cost as two rows of auth_key_checks; of reads both back into a
 * PinKeys value; keyOf then works from that value alone, without the database. Since lookups need
 * the same input to give the same key, salt and cost must stay as first stored.
 */
#include "backend/auth/pin_keys.h"

#include "backend/auth/pin_hash.h"
#include "json/json_read.h"

#include <sodium.h>

#include <stdexcept>

namespace orvek::backend::auth {

namespace {

constexpr auto kSaltName = "pin_key_salt";
constexpr auto kCostName = "pin_key_cost";

std::string storedValue(db::Database &db, const char *name)
{
    const auto rows = db.query("SELECT value FROM auth_key_checks WHERE name = ?", {std::string(name)});
    return rows.empty() ? std::string() : jsonString(rows.front(), "value");
}

} // namespace

void PinKeys::prepare(db::Database &db)
{
    // Both rows are needed to skip the work; with one missing, the inserts below run for both, and
    // OR IGNORE leaves a conflicting row as it is.
    if (!storedValue(db, kSaltName).empty() && !storedValue(db, kCostName).empty())
        return;
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not start");
    QByteArray salt(crypto_generichash_KEYBYTES, '\0');
    randombytes_buf(salt.data(), size_t(salt.size()));
    // The cost is fixed with the salt: a later change of the hashing cost must
    // not leave the keys already made unfindable.
    const PinHashCost cost = pinHashCost();
    db::Transaction tx(db);
    db.query("INSERT OR IGNORE INTO auth_key_checks (name, value) VALUES (?, ?)",
             {std::string(kSaltName), salt.toHex().toStdString()});
    db.query("INSERT OR IGNORE INTO auth_key_checks (name, value) VALUES (?, ?)",
             {std::string(kCostName), std::to_string(cost.opsLimit) + " " + std::to_string(cost.memLimit)});
    tx.commit();
}

PinKeys PinKeys::of(db::Database &db)
{
    PinKeys keys;
    keys.m_salt = QByteArray::fromHex(QByteArray::fromStdString(storedValue(db, kSaltName)));
    const std::string cost = storedValue(db, kCostName);
    const size_t blank = cost.find(' ');
    // A missing salt row decodes to zero bytes and a missing cost has no blank, so either one ends
    // here instead of producing keys that match nobody.
    if (keys.m_salt.size() != crypto_generichash_KEYBYTES || blank == std::string::npos)
        throw std::runtime_error("the data directory's PIN keys were never prepared");
    keys.m_opsLimit = std::stoull(cost.substr(0, blank));
    keys.m_memLimit = std::stoull(cost.substr(blank + 1));
    return keys;
}

std::string PinKeys::keyOf(const std::string &digits, const std::string &pin) const
{
    unsigned char phoneSalt[crypto_pwhash_SALTBYTES];
    // The keyed hash turns digits of any length into exactly the salt size Argon2id takes, and
    // gives the same salt for the same phone each time.
    crypto_generichash(phoneSalt, sizeof phoneSalt, reinterpret_cast<const unsigned char *>(digits.data()),
                       digits.size(), reinterpret_cast<const unsigned char *>(m_salt.constData()),
                       size_t(m_salt.size()));
    // The newline marks where the digits end: without it, 12 with 345 and 1 with 2345 would be the
    // same password.
    const std::string password = digits + '\n' + pin;
    unsigned char key[32];
    if (crypto_pwhash(key, sizeof key, password.data(), password.size(), phoneSalt, m_opsLimit, m_memLimit,
                      crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory while making a PIN key");
    return QByteArray(reinterpret_cast<const char *>(key), sizeof key).toHex().toStdString();
}

} // namespace orvek::backend::auth
