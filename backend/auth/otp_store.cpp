/*
 * Issues, checks and delivers one-time codes. issue retires the earlier codes for the phone and
 * purpose, stores a keyed hash of the new one and hands the plain code to deliver. verify looks
 * only at the newest unused row and goes through expiry, attempts and hash in that order. Both
 * normalize the phone first, so its spelling may differ between the two calls. Only the outbox
 * file is guarded by the mutex; the code state lives in the database.
 */
#include "backend/auth/otp_store.h"
#include "backend/auth/secret_hash.h"
#include "backend/auth/sessions.h"
#include "backend/schema/value_codec.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <sodium.h>

#include <algorithm>
#include <cstdio>

namespace orvek::backend::auth {

namespace {
// Phone and purpose are part of the hashed text, so a code issued for "signup" doesn't match under
// "sms".
std::string hashInput(const std::string &phone, const std::string &purpose, const std::string &code)
{
    return phone + "|" + purpose + "|" + code;
}
} // namespace

// The "otp:" prefix makes these hashes differ from those made elsewhere with the bare key.
OtpStore::OtpStore(QString outboxPath, QByteArray hashKey, const WallClock &clock)
    : m_outboxPath(std::move(outboxPath)), m_hashKey("otp:" + std::move(hashKey)), m_clock(clock)
{
}

std::string OtpStore::issue(db::Database &db, const std::string &rawPhone, const std::string &purpose,
                            std::chrono::seconds lifetime)
{
    const std::string phone = normalizePhone(rawPhone);
    char code[8];
    // The draw is uniform over 0 to 999999 and padded with zeros, so 42 becomes "000042". Six
    // digits and the terminator fit the 8 bytes.
    std::snprintf(code, sizeof code, "%06u", randombytes_uniform(1000000));
    const QDateTime now = m_clock.utc();
    // This must come before the insert, or it would retire the new code as well.
    db.query("UPDATE auth_otps SET used = 1 WHERE phone = ? AND purpose = ? AND used = 0", {phone, purpose});
    db.query("INSERT INTO auth_otps (id, phone, purpose, code_hash, expires_at, attempts, used, created_at) "
             "VALUES (?, ?, ?, ?, ?, 0, 0, ?)",
             {schema::newUuid(), phone, purpose, keyedHash(hashInput(phone, purpose, code), m_hashKey),
              schema::timestampOf(now.addSecs(lifetime.count())), schema::timestampOf(now)});
    deliver(phone, purpose, code);
    return code;
}

OtpCheck OtpStore::verify(db::Database &db, const std::string &rawPhone, const std::string &purpose,
                          const std::string &code)
{
    const std::string phone = normalizePhone(rawPhone);
    const auto rows = db.query("SELECT id, code_hash, expires_at, attempts, created_at FROM auth_otps "
                               "WHERE phone = ? AND purpose = ? AND used = 0 ORDER BY created_at DESC, rowid DESC LIMIT 1",
                               {phone, purpose});
    if (rows.empty())
        return OtpCheck::NotFound;
    const auto &row = rows.front();
    // The stamps are compared as text, so both sides must come from the same timestamp format. A
    // code is already expired at its exact expiry time.
    if (expiresAt(db, row) <= schema::timestampOf(m_clock.utc()))
        return OtpCheck::Expired;
    // Checked before the hash, so after five wrong codes even the right one is refused.
    if (row["attempts"].get<std::int64_t>() >= kMaxAttempts)
        return OtpCheck::TooManyAttempts;
    if (!sameHash(keyedHash(hashInput(phone, purpose, code), m_hashKey), row["code_hash"].get<std::string>())) {
        db.query("UPDATE auth_otps SET attempts = attempts + 1 WHERE id = ?", {row["id"]});
        return OtpCheck::Invalid;
    }
    db.query("UPDATE auth_otps SET used = 1 WHERE id = ?", {row["id"]});
    return OtpCheck::Ok;
}

// Although const, this may update the row, so it needs a database that can be written.
std::string OtpStore::expiresAt(db::Database &db, const nlohmann::ordered_json &code) const
{
    const QDateTime now = m_clock.utc();
    const std::string created = code["created_at"].is_string() ? code["created_at"].get<std::string>() : std::string();
    if (created.empty() || created <= schema::timestampOf(now))
        return code["expires_at"].get<std::string>();
    // Sent "later" than now: the clock went back since. Its lifetime starts
    // again from now, once: the stamps are written back, so that checks to come
    // see it age.
    const auto lifetime = QDateTime::fromString(QString::fromStdString(created), Qt::ISODateWithMs)
                              .secsTo(QDateTime::fromString(
                                  QString::fromStdString(code["expires_at"].get<std::string>()), Qt::ISODateWithMs));
    // A code created at 12:00 and expiring at 12:05 has 300 seconds; if the clock now reads 11:00,
    // it is restamped to 11:00 and 11:05. The floor of 0 keeps a row that expires before its
    // creation from getting a negative lifetime.
    const std::string expires = schema::timestampOf(now.addSecs(std::max<qint64>(lifetime, 0)));
    db.query("UPDATE auth_otps SET created_at = ?, expires_at = ? WHERE id = ?",
             {schema::timestampOf(now), expires, code["id"]});
    return expires;
}

void OtpStore::deliver(const std::string &phone, const std::string &purpose, const std::string &code)
{
    // One arg call with all the values fills the places in a single pass, so a percent sign inside
    // a value isn't taken for a placeholder.
    const QString line = QStringLiteral("%1 OTP for +%2 (%3): %4")
                             .arg(m_clock.utc().toString(Qt::ISODate), QString::fromStdString(phone),
                                  QString::fromStdString(purpose), QString::fromStdString(code));
    {
        std::lock_guard lock(m_outboxMutex);
        QFile outbox(m_outboxPath);
        if (outbox.open(QIODevice::Append | QIODevice::Text)) {
            // Opening for append creates a missing file, so the permissions can be set only now.
            // The lines hold plain codes, hence owner access only.
            outbox.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            outbox.write(line.toUtf8() + "\n");
        }
    }
    // Outside the lock, and reached even when the outbox can't be opened, so the code still shows
    // on the console.
    qInfo("%s", qPrintable(line));
}

} // namespace orvek::backend::auth
